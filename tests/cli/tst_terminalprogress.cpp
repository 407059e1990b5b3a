#include "AudioMakers.h"

#include <QFile>
#include <QProcessEnvironment>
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
    void dumbTerminalGetsPlainLines_data();
    void dumbTerminalGetsPlainLines();
};

namespace {

struct TerminalRun {
    int exitStatus = -1;
    QByteArray shown;
};

// A list of texts as the null-ended array of C strings that exec takes;
// owned holds the bytes.
std::vector<char*> cStrings(const QStringList& texts, QList<QByteArray>& owned)
{
    for (const QString& text : texts)
        owned.append(QFile::encodeName(text));
    std::vector<char*> strings;
    for (QByteArray& text : owned)
        strings.push_back(text.data());
    strings.push_back(nullptr);
    return strings;
}

// Runs the program with arguments on a new pseudo-terminal until it ends.
TerminalRun runOnTerminal(const QStringList& arguments, const QProcessEnvironment& environment)
{
    QList<QByteArray> ownedArguments;
    QList<QByteArray> ownedEnvironment;
    std::vector<char*> argv = cStrings(QStringList{QStringLiteral(TESSALOOP_PROGRAM)} + arguments, ownedArguments);
    std::vector<char*> envp = cStrings(environment.toStringList(), ownedEnvironment);

    winsize size{};
    size.ws_row = 24;
    size.ws_col = 200;
    int controller = -1;
    const pid_t child = ::forkpty(&controller, nullptr, nullptr, &size);
    if (child == 0) {
        ::execve(argv[0], argv.data(), envp.data());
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
    // A terminal that can redraw, whatever runs the test.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TERM"), QStringLiteral("xterm-256color"));
    const TerminalRun run = runOnTerminal(arguments, environment);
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

void TestTerminalProgress::dumbTerminalGetsPlainLines_data()
{
    QTest::addColumn<bool>("termSet");
    QTest::addColumn<QString>("term");
    QTest::newRow("TERM=dumb") << true << QStringLiteral("dumb");
    QTest::newRow("TERM empty") << true << QString();
    QTest::newRow("TERM unset") << false << QString();
}

// A terminal that says it can do nothing but print (an editor's shell
// buffer) gets the lines a log gets: no escape sequence, and no carriage
// return but the one the terminal puts before each line feed itself.
void TestTerminalProgress::dumbTerminalGetsPlainLines()
{
    QFETCH(bool, termSet);
    QFETCH(QString, term);
    QTemporaryDir folder;
    QStringList arguments{QStringLiteral("--join"), QStringLiteral("--output"), folder.path()};
    for (const char* name : {"one.mp3", "two.mp3"}) {
        QVERIFY(makeTone(folder.filePath(QLatin1String(name)), {.seconds = 0.3}));
        arguments.append(folder.filePath(QLatin1String(name)));
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("TERM"));
    if (termSet)
        environment.insert(QStringLiteral("TERM"), term);
    const TerminalRun run = runOnTerminal(arguments, environment);
    QCOMPARE(run.exitStatus, 0);

    QVERIFY2(!run.shown.contains('\x1b'), run.shown.toPercentEncoding().constData());
    QCOMPARE(run.shown.count('\r'), run.shown.count("\r\n"));
    QCOMPARE(QString::fromUtf8(run.shown).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
             QStringList({QStringLiteral("Joining 1/2: one.mp3"), QStringLiteral("Joining 2/2: two.mp3"),
                          folder.filePath(QStringLiteral("Joined.mp3"))}));
}

QTEST_GUILESS_MAIN(TestTerminalProgress)
#include "tst_terminalprogress.moc"
