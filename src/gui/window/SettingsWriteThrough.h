#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace tessaloop {

struct MainWindowControls;
class SettingsStore;

// The bitrate choice, the save options and the output folder are stored the
// moment they change, whether the user or the program changed them. A save
// option also enables the output-folder row when saveToFolderOption is selected.
//
// These handlers have no error report of their own: a failed write is kept
// so that a start-up step that set the control can report it as its own
// failure; a user's change stays as made.
class SettingsWriteThrough : public QObject {
    Q_OBJECT
public:
    SettingsWriteThrough(const MainWindowControls& controls, SettingsStore& settings, QObject* parent);

    // Makes a change in code; a write that its handlers failed then fails
    // the caller (StepFailure).
    template <typename F>
    void changeReportingFailedWrite(F&& change)
    {
        m_failedWrite.reset();
        change();
        rethrowFailedWrite();
    }

private:
    void rethrowFailedWrite();
    void storeBitrate();
    void saveOptionClicked(bool selected);
    void storeOutputFolder(const QString& text);
    template <typename F>
    void keepFailure(F&& write);

    const MainWindowControls& m_controls;
    SettingsStore& m_settings;
    std::optional<QString> m_failedWrite;
};

} // namespace tessaloop
