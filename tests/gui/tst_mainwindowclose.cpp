/*
 * Runs a real join of three long tones and closes the main window while a sox process runs under
 * this test. It then checks that the close ended the join at once and left nothing behind: no
 * child process, nothing in the private temporary folder, no new file in the output folder, the
 * older Joined.mp3 unchanged byte for byte, and no message shown. Child processes are found by
 * reading each /proc/<pid>/stat and keeping those whose parent is this test.
 */
#include "gui/MainWindow.h"

#include "AudioMakers.h"
#include "WindowFixture.h"

#include <QCryptographicHash>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <unistd.h>

using namespace tessaloop;
using namespace tessaloop::testing;

namespace {

// Names of the running processes whose parent is this test.
QStringList childProcessNames()
{
    QStringList names;
    const QString ownId = QString::number(::getpid());
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString line = QString::fromLocal8Bit(stat.readAll());
        // The name sits in brackets and may itself hold blanks or brackets, so the last ')' is
        // taken as its end; the state and the parent's id follow after ") ", and a zombie, state
        // Z, is not counted.
        const qsizetype nameEnd = line.lastIndexOf(QLatin1Char(')'));
        const QStringList after = line.mid(nameEnd + 2).split(QLatin1Char(' '));
        if (after.size() > 1 && after.at(1) == ownId && after.at(0) != QStringLiteral("Z"))
            names << line.mid(line.indexOf(QLatin1Char('(')) + 1, nameEnd - line.indexOf(QLatin1Char('(')) - 1);
    }
    return names;
}

QByteArray digestOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// Closing the window ends the program at once, a running join with it.
// QCoreApplication::quit() stays in force for this process, so this is the
// program's only test.
class TestMainWindowClose : public QObject {
    Q_OBJECT
private slots:
    void closingDuringTheToolRunLeavesNothingBehind();
};

void TestMainWindowClose::closingDuringTheToolRunLeavesNothingBehind()
{
    QTemporaryDir work;
    WindowFixture fixture;
    QTemporaryDir privateTemp; // where the join makes its private folder
    // TMPDIR is set before the window starts, so the join's private folder is made where the test
    // can check that it was removed.
    qputenv("TMPDIR", privateTemp.path().toLocal8Bit());

    QStringList inputs;
    for (int i = 1; i <= 3; ++i) {
        inputs << work.filePath(QStringLiteral("in%1.mp3").arg(i));
        QVERIFY(makeTone(inputs.last(), {30, 44100, 2, 128, 300 + 100 * i}));
    }
    const QString outFolder = work.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(outFolder));
    const QString older = QDir(outFolder).filePath(QStringLiteral("Joined.mp3"));
    // An older Joined.mp3 waits in the output folder, so a cut-short join that wrote over it would
    // change its digest.
    QVERIFY(makeTone(older, {0.5}));
    const QByteArray olderDigest = digestOf(older);

    MainWindow& form = fixture.start();
    form.joinJob().setEntryPause(std::chrono::milliseconds(10));
    for (const QString& input : inputs)
        form.fileList().append(input);
    fixture.control<QLineEdit>("Text1")->setText(outFolder + QDir::separator());
    form.show();

    bool closedDuringRun = false;
    QTimer watch;
    // Polled every 20 ms; the close happens only while a join runs and sox is a child, so it lands
    // mid-run rather than before or after.
    QObject::connect(&watch, &QTimer::timeout, &form, [&] {
        if (form.joinJob().isJoining() && childProcessNames().contains(QStringLiteral("sox"))) {
            watch.stop();
            closedDuringRun = true;
            form.close();
        }
    });
    watch.start(20);
    QTest::mouseClick(fixture.control<QPushButton>("PushButton2"), Qt::LeftButton);

    QVERIFY(closedDuringRun);
    QVERIFY(!form.isVisible());
    QVERIFY(!form.joinJob().isJoining());
    QCOMPARE(childProcessNames(), QStringList());
    QCOMPARE(QDir(privateTemp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
    QCOMPARE(QDir(outFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("Joined.mp3")});
    QCOMPARE(digestOf(older), olderDigest);
    QVERIFY(fixture.dialogs.messages.isEmpty()); // no "Done." nor "Join fail."
}

QTEST_MAIN(TestMainWindowClose)
#include "tst_mainwindowclose.moc"
