#pragma once

namespace tessaloop {

// Has screen readers announce each control once, by its caption: a combo
// box by its accessible name (its value stays its value), and a frame that
// has no caption, or whose caption a control inside it carries, as a plain
// container with no name. Qt otherwise names a combo box on Linux by its
// current item, and a captionless frame by the caption of the frame around
// it. Takes effect for the accessible objects created after it, so it is
// called before the controls are made.
void announceControlsByTheirCaptions();

} // namespace tessaloop
