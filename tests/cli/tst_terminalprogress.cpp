#include "AudioMakers.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tessaloop::testing;

// "tessaloop --join" run as a person runs it, on a terminal: the real
// program on a pseudo-terminal 200 columns wide, read as the terminal
// shows it.
class TestTerminalProgress : public QObject {
    Q_OBJECT
private slots:
    void lineRedrawsWithFiguresThenThePath();
};

namespace {

struct TerminalRun {
    int exitStatus = -1;
    QByteArray shown;
};

// Runs the program with arguments on a new pseudo-terminal until it ends.
TerminalRun runOnTerminal(const QStringList& arguments)
{
    QList<QByteArray> owned{QFile::encodeName(QStringLiteral(TESSALOOP_PROGRAM))};
    for (const QString& argument : arguments)
        owned.append(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& argument : owned)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    winsize size{};
    size.ws_row = 24;
    size.ws_col = 200;
    int controller = -1;
    const pid_t child = ::forkpty(&controller, nullptr, nullptr, &size);
    if (child == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    TerminalRun run;
    if (child < 0)
        return run;
    char chunk[4096];
    for (;;) {
        pollfd ready{controller, POLLIN, 0};
        if (::poll(&ready, 1, 120'000) <= 0)
            break;
        const ssize_t got = ::read(controller, chunk, sizeof chunk);
        if (got <= 0) // EIO once the program has closed the terminal
            break;
        run.shown.append(chunk, qsizetype(got));
    }
    ::close(controller);
    int status = 0;
    if (::waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.exitStatus = WEXITSTATUS(status);
    return run;
}

// The lines as drawn one after the other, each redraw a line of its own.
QStringList drawnLines(const QByteArray& shown)
{
    static const QRegularExpression lineBreak(QStringLiteral("[\\r\\n]+"));
    return QString::fromUtf8(shown).remove(QStringLiteral("\033[K")).split(lineBreak, Qt::SkipEmptyParts);
}

int secondsOf(const QString& clock)
{
    const QStringList parts = clock.split(QLatin1Char(':'));
    return parts.at(0).toInt() * 3600 + parts.at(1).toInt() * 60 + parts.at(2).toInt();
}

} // namespace

// Three files of 80 s: the line gives, in this order, the file's number and
// the share done, the time spent, the audio joined and the whole, the speed
// and the time left; the time spent and the audio only grow, the time left
// falls; the line then says what was joined, and the last line is the path.
void TestTerminalProgress::lineRedrawsWithFiguresThenThePath()
{
    QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("long1.mp3"));
    QVERIFY(makeTone(first, {.seconds = 80, .sampleRate = 44100}));
    QStringList arguments{QStringLiteral("--join"), QStringLiteral("--bitrate"), QStringLiteral("320"),
                          QStringLiteral("--output"), folder.path(), first};
    for (const char* name : {"long2.mp3", "long3.mp3"}) {
        QVERIFY(QFile::copy(first, folder.filePath(QLatin1String(name))));
        arguments.append(folder.filePath(QLatin1String(name)));
    }
    const TerminalRun run = runOnTerminal(arguments);
    QCOMPARE(run.exitStatus, 0);

    const QStringList lines = drawnLines(run.shown);
    QVERIFY2(lines.size() > 3, run.shown.constData());
    QCOMPARE(lines.last(), folder.filePath(QStringLiteral("Joined.mp3")));
    QVERIFY2(QRegularExpression(QStringLiteral("^Joined 3/3 \\(100%\\), \\d\\d:\\d\\d:\\d\\d, audio 00:04:00, \\d+(\\.\\d)?x$"))
                 .match(lines.at(lines.size() - 2))
                 .hasMatch(),
             qPrintable(lines.at(lines.size() - 2)));

    static const QRegularExpression progressLine(
        QStringLiteral("^Joining ([123])/3 \\((\\d+)%\\), (\\d\\d:\\d\\d:\\d\\d), audio (\\d\\d:\\d\\d:\\d\\d)"
                       "(/~?\\d\\d:\\d\\d:\\d\\d)?(, \\d+(\\.\\d)?x)?(, (\\d\\d:\\d\\d:\\d\\d) left)?: long\\1\\.mp3$"));
    QList<int> left;
    int spent = 0;
    int joined = 0;
    for (const QString& line : lines.first(lines.size() - 2)) {
        const QRegularExpressionMatch fields = progressLine.match(line);
        QVERIFY2(fields.hasMatch(), qPrintable(line));
        QVERIFY2(secondsOf(fields.captured(3)) >= spent && secondsOf(fields.captured(4)) >= joined, qPrintable(line));
        spent = secondsOf(fields.captured(3));
        joined = secondsOf(fields.captured(4));
        if (fields.hasCaptured(9))
            left.append(secondsOf(fields.captured(9)));
    }
    QVERIFY2(left.size() >= 2 && left.last() < left.first(), run.shown.constData());
}

QTEST_GUILESS_MAIN(TestTerminalProgress)
#include "tst_terminalprogress.moc"
