#pragma once

namespace tessaloop {

struct Form1Controls;
class SettingsStore;

// The bitrate choice, the save options and the output folder are stored the
// moment they change, whether the user or the program changed them. A save
// option also enables the output-folder row when Option1 is selected.
void connectSettingsWriteThrough(const Form1Controls& controls, SettingsStore& settings);

} // namespace tessaloop
