#pragma once

#include <QString>

class QProcess;

namespace tessaloop {

// The two ends of a pipe that carries raw audio between the stage and a
// child: both close-on-exec, so no child gets either end but the one it
// is handed to.
struct AudioPipeEnds {
    int readEnd = -1;
    int writeEnd = -1;
    QString failure; // why the pipe could not be made; empty when it was
};

// Which end the program itself uses, without waiting on it.
enum class ProgramsEnd { Read, Write };

// A pipe of a megabyte where the system allows it (one that refuses keeps
// its own size): the larger pipe lets the side that writes run ahead in
// fewer, larger writes. The program's end does not block. purpose names
// the pipe in the failure, as in "A pipe <purpose> cannot be made: ...".
AudioPipeEnds openAudioPipe(ProgramsEnd programsEnd, const QString& purpose);

// Makes descriptor the child's childDescriptor (standard input or output)
// in its child, after everything else child's setup does there
// (ToolProcess::prepare): dup2 clears close-on-exec on the copy, so only
// that child keeps it.
void handToChild(QProcess& child, int descriptor, int childDescriptor);

} // namespace tessaloop
