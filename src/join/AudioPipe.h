#pragma once

class QProcess;

namespace tessaloop {

// A pipe between processes the program starts: several writers, one after
// the other, and one reader that reads to the end. The program keeps the
// writing end open between writers, so the reader sees the end of the audio
// only when closeWriteEnd() is called after the last writer. Both ends close
// on exec, so no other process the program starts ever holds them.
//
// This is the one piece of the engine written against POSIX (Qt has no pipe
// between processes that outlives one writer); on Windows it would hand the
// ends over as the processes' standard handles.
class AudioPipe {
public:
    AudioPipe() = default;
    ~AudioPipe();
    AudioPipe(const AudioPipe&) = delete;
    AudioPipe& operator=(const AudioPipe&) = delete;

    // Makes the pipe; false when the system refused (errorText() says why).
    bool open();
    const char* errorText() const { return m_error; }

    // The process's standard input (output) becomes the reading (writing)
    // end, from its next start on; the process is also set up as every tool
    // process (ProcessRun::prepare).
    void attachReadEndAsInput(QProcess& reader) const;
    void attachWriteEndAsOutput(QProcess& writer) const;

    void closeReadEnd();
    void closeWriteEnd();

private:
    int m_readEnd = -1;
    int m_writeEnd = -1;
    const char* m_error = "";
};

} // namespace tessaloop
