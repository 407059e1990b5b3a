#pragma once

#include "finish/PartialFileLock.h"

#include <QString>
#include <QStringList>

namespace tessaloop {

// The joined file is written under a temporary name beside its final place
// and only a successful run puts it there, so a failed or interrupted join
// never touches an older result.
class OutputFile {
public:
    explicit OutputFile(QString finalPath);
    ~OutputFile();

    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const QString& finalPath() const { return m_finalPath; }
    // A hidden name beside the final file, ending in ".mp3" so that sox
    // writes MP3; empty when the final path is empty. The file is created
    // here, empty, and held (PartialFileLock) until it is committed or
    // discarded.
    const QString& temporaryPath() const { return m_temporaryPath; }

    // Flushes the temporary file to the disk, as the rename must wait for:
    // the long part of a commit on a slow disk. It touches nothing here but
    // the file and a flag that commit() reads, so a thread of its own may
    // run it while the owner waits for it (and leaves this object alone
    // until it has returned). Why it failed, in a sentence; empty on success.
    QString flush();
    // Replaces the final file with the temporary one in one rename, flushed
    // first unless flush() has done that already; on failure says why in
    // *reason.
    bool commit(QString* reason = nullptr);
    // Removes the temporary file, if any.
    void discard();

    // Removes the temporary files in folder that no OutputFile holds: those
    // of joins that were killed. Nothing else is touched, and none that is
    // one of inputs, by its own name or through a link: the user may join
    // what a killed join left.
    static void removeLeftovers(const QString& folder, const QStringList& inputs = {});
    // The inputs that are temporary files in folder that a running join
    // holds, by their own names or through links: files still being written.
    static QStringList inputsBeingWritten(const QString& folder, const QStringList& inputs);

    // Why no new file can be made in folder (the system's words); empty when
    // one can. A file is made there and removed again.
    static QString whyFolderTakesNoFile(const QString& folder);
    // What is wrong with the disk that holds folder, in plain words: it is
    // full (with how much is free) or read-only, and the system's words for
    // that in brackets; empty when neither.
    static QString diskProblem(const QString& folder);

private:
    QString m_finalPath;
    QString m_temporaryPath;
    PartialFileLock m_hold;
    bool m_flushed = false;
};

} // namespace tessaloop
