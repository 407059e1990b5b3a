#include "gui/window/MainWindow.h"

#include "AudioMakers.h"
#include "AudioReadings.h"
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

// A window set to join into a folder of its own that holds an older
// Joined.mp3, its join's private folder in a temporary folder of its own.
struct WindowJoin {
    QTemporaryDir work;
    WindowFixture fixture;
    QTemporaryDir privateTemp;
    QString outFolder = work.filePath(QStringLiteral("out"));
    QString joined = QDir(outFolder).filePath(QStringLiteral("Joined.mp3"));
    QByteArray olderDigest;

    // The window, its list of tones made in the work folder.
    MainWindow& start(const QList<ToneShape>& tones)
    {
        qputenv("TMPDIR", privateTemp.path().toLocal8Bit());
        QDir().mkpath(outFolder);
        if (!makeTone(joined, {.seconds = 2}))
            qWarning("cannot make the older Joined.mp3");
        olderDigest = digestOf(joined);
        MainWindow& form = fixture.start();
        form.joinJob().setEntryPause(std::chrono::milliseconds(10));
        for (const ToneShape& tone : tones) {
            const QString input = work.filePath(QStringLiteral("in%1.mp3").arg(form.fileList().count() + 1));
            if (!makeTone(input, tone))
                qWarning("cannot make %s", qPrintable(input));
            form.fileList().append(input);
        }
        fixture.control<QLineEdit>("Text1")->setText(outFolder + QDir::separator());
        form.show();
        return form;
    }

    void clickStartJoining() { QTest::mouseClick(fixture.control<QPushButton>("PushButton2"), Qt::LeftButton); }

    // After a close: the window and the join ended without a word, no tool
    // running, nothing left but a Joined.mp3.
    void verifyClosedLeavingNothingElse()
    {
        QVERIFY(!fixture.form->isVisible());
        QVERIFY(!fixture.form->joinJob().isJoining());
        QCOMPARE(childProcessNames(), QStringList());
        QCOMPARE(QDir(privateTemp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
        QCOMPARE(QDir(outFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("Joined.mp3")});
        QVERIFY(fixture.dialogs.messages.isEmpty()); // no "Done." nor "Join fail."
    }
};

} // namespace

// Closing the window ends the program at once, a running join with it.
// QCoreApplication::quit() stays in force (every event loop returns at once)
// until the application's own loop runs again: cleanup() runs it, so that
// each test closes a window of its own.
class TestMainWindowClose : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void closingDuringTheToolRunLeavesNothingBehind();
    void closingInTheLastStepsFollowsTheRename_data();
    void closingInTheLastStepsFollowsTheRename();
};

void TestMainWindowClose::cleanup()
{
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(); });
    QCoreApplication::exec();
}

void TestMainWindowClose::closingDuringTheToolRunLeavesNothingBehind()
{
    WindowJoin join;
    QList<ToneShape> tones;
    for (int i = 1; i <= 3; ++i)
        tones.append({30, 44100, 2, 128, 300 + 100 * i});
    MainWindow& form = join.start(tones);

    bool closedDuringRun = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &form, [&] {
        if (form.joinJob().isJoining() && childProcessNames().contains(QStringLiteral("sox"))) {
            watch.stop();
            closedDuringRun = true;
            form.close();
        }
    });
    watch.start(20);
    join.clickStartJoining();

    QVERIFY(closedDuringRun);
    join.verifyClosedLeavingNothingElse();
    QCOMPARE(digestOf(join.joined), join.olderDigest);
}

void TestMainWindowClose::closingInTheLastStepsFollowsTheRename_data()
{
    QTest::addColumn<LastStep>("step");
    QTest::addColumn<bool>("joined");
    QTest::newRow("as the finishing starts") << LastStep::Finishing << false;
    QTest::newRow("as the file goes to the disk") << LastStep::Flushing << false;
    QTest::newRow("just before the rename") << LastStep::Renaming << false;
    QTest::newRow("just after the rename") << LastStep::InPlace << true;
}

// A close in the join's last steps follows the rename, as a signal does:
// before it the older Joined.mp3 stays and nothing is left; after it the
// join has succeeded, and the window ends without a word, as a close does.
void TestMainWindowClose::closingInTheLastStepsFollowsTheRename()
{
    QFETCH(LastStep, step);
    QFETCH(bool, joined);
    WindowJoin join;
    MainWindow& form = join.start({{.seconds = 0.3}});
    int closes = 0;
    connect(&form.joinJob(), &JoinJob::lastStepReached, &form, [&](LastStep reached) {
        if (reached != step)
            return;
        ++closes;
        // As the window manager or a signal closes it: an event, seen when
        // the join next looks.
        QMetaObject::invokeMethod(&form, &QWidget::close, Qt::QueuedConnection);
    });
    join.clickStartJoining();

    QCOMPARE(closes, 1);
    join.verifyClosedLeavingNothingElse();
    if (joined) {
        const double seconds = readAudioInfo(join.joined).seconds;
        QVERIFY2(seconds >= 0.3 && seconds < 0.33, qPrintable(QString::number(seconds)));
    } else {
        QCOMPARE(digestOf(join.joined), join.olderDigest);
    }
}

QTEST_MAIN(TestMainWindowClose)
#include "tst_mainwindowclose.moc"
