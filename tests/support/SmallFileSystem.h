#pragma once

#include <QDir>
#include <QProcess>
#include <QString>

namespace tessaloop::testing {

// A file system of a given size (tmpfs) mounted on a folder for the life of
// this object, to fill up on purpose. Mounting needs root: when it cannot be
// done, mounted() is false and skipReason() says why.
class SmallFileSystem {
public:
    enum class Access { ReadWrite, ReadOnly };

    SmallFileSystem(const QString& folder, qint64 kibibytes, Access access = Access::ReadWrite) : m_folder(folder)
    {
        QDir().mkpath(folder);
        QProcess mount;
        mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                              QStringLiteral("size=%1k%2").arg(kibibytes).arg(access == Access::ReadOnly ? ",ro" : ""), QStringLiteral("tmpfs"),
                                              folder});
        m_mounted = mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit
                    && mount.exitCode() == 0;
        if (!m_mounted)
            m_skipReason = QStringLiteral("cannot mount a small file system here (needs root): %1")
                               .arg(QString::fromLocal8Bit(mount.readAllStandardError()).trimmed());
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_folder});
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return m_mounted; }
    QByteArray skipReason() const { return m_skipReason.toUtf8(); }

private:
    QString m_folder;
    bool m_mounted = false;
    QString m_skipReason;
};

} // namespace tessaloop::testing
