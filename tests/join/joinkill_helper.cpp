// Runs one join of the given files into the given folder and then exits;
// the test that starts it kills it in the middle of the join. JOBS in the
// environment: how many encoders (default 1, the one sox that writes the
// joined file itself).
//   joinkill_helper <program folder> <output folder> <file>...
#include "join/JoinJob.h"

#include "FakeJoinControls.h"
#include "ScriptedDialogs.h"

#include <QCoreApplication>

using namespace tessaloop;
using namespace tessaloop::testing;

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 4)
        return 2;
    FakeJoinControls controls;
    controls.outputFolder = arguments.at(2);
    controls.files = arguments.mid(3);
    ScriptedDialogs dialogs;
    JoinJob job(controls, dialogs, arguments.at(1));
    job.setOptions({.jobs = qEnvironmentVariableIsSet("JOBS") ? qEnvironmentVariableIntValue("JOBS") : 1});
    job.start();
    return 0;
}
