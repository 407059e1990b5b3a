// Stand-in until the join engine lands: lets the window link.
#include "join/JoinJob.h"

namespace tessaloop {

JoinJob::JoinJob(JoinControls& controls, UserDialogs& dialogs, QString programFolder)
    : m_controls(controls), m_dialogs(dialogs), m_programFolder(std::move(programFolder))
{
}
JoinJob::~JoinJob() = default;
void JoinJob::start() {}
bool JoinJob::isJoining() const { return m_joining; }
void JoinJob::cancel() {}
void JoinJob::setEntryPause(std::chrono::milliseconds pause) { m_entryPause = pause; }

} // namespace tessaloop
