/*
 * Exercises parseCommandLine, which turns an argument list and a working folder into one
 * CommandLineOptions value. That value holds a mode (Window, Join, List, Help, Version or
 * UsageError) and the entries made absolute against the folder. It also holds the join settings
 * (bitrate, output folder, beside-first, chapters, level, jobs), the list and quiet flags, and a
 * message for help, version and errors. Qt's own GUI options are consumed and never become
 * entries, and "--" turns every later argument into an entry. A last case ties the accepted
 * bitrates to the bitrate list the window shows.
 */
#include "cli/CommandLineOptions.h"

#include "join/BitrateChoices.h"

#include <QtTest>

using namespace tessaloop;

// QFETCH and addColumn need these types registered as metatypes before they can be used as test
// columns.
Q_DECLARE_METATYPE(tessaloop::CommandLineMode)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// The working folder every call passes; relative entries and output folders are resolved against
// it, so expected paths are plain concatenations.
const QString here = QStringLiteral("/home/user/music");

QStringList withProgram(const QStringList& arguments)
{
    // parseCommandLine takes argv-style input, whose first element is the program name and never
    // becomes an entry.
    return QStringList{QStringLiteral("tessaloop")} + arguments;
}

QString firstLine(const QString& text)
{
    // Section 0 is everything before the first newline, or the whole text when it has none.
    return text.section(QLatin1Char('\n'), 0, 0);
}

} // namespace

class TestCommandLineOptions : public QObject {
    Q_OBJECT
private slots:
    void window_data();
    void window();
    void join_data();
    void join();
    void listAndQuiet_data();
    void listAndQuiet();
    void chaptersUnlessNoChapters();
    void level_data();
    void level();
    void jobs_data();
    void jobs();
    void usageError_data();
    void usageError();
    void help_data();
    void help();
    void versionNamesProductAndVersion();
    void offeredKbpsAreTheWindowsBitrates();
};

void TestCommandLineOptions::window_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("entries");

    // No arguments at all still means the window, with an empty entry list.
    QTest::newRow("nothing") << QStringList{} << QStringList{};
    QTest::newRow("absolute file") << QStringList{"/data/a.mp3"} << QStringList{"/data/a.mp3"};
    QTest::newRow("relative file and folder, in order")
        << QStringList{"b.mp3", "albums/x", "a.mp3"}
        << QStringList{here + "/b.mp3", here + "/albums/x", here + "/a.mp3"};
    // Paths are cleaned as well as joined: "../a.mp3" from /home/user/music gives
    // /home/user/a.mp3.
    QTest::newRow("parent folder") << QStringList{"../a.mp3"} << QStringList{"/home/user/a.mp3"};
    // Duplicates pass through as given and keep their places.
    QTest::newRow("same file twice") << QStringList{"a.mp3", "a.mp3"}
                                     << QStringList{here + "/a.mp3", here + "/a.mp3"};
    // Spaces, including a leading one, and newlines are kept inside names untouched.
    QTest::newRow("space and newline in names")
        << QStringList{"my song.mp3", "two\nlines.mp3", " lead.mp3"}
        << QStringList{here + "/my song.mp3", here + "/two\nlines.mp3", here + "/ lead.mp3"};
    QTest::newRow("unicode") << QStringList{"Grüße – 曲.mp3"} << QStringList{here + "/Grüße – 曲.mp3"};
    QTest::newRow("file: and http: are names")
        << QStringList{"file:", "http://x"} << QStringList{here + "/file:", here + "/http:/x"};
    // A lone dash is a file name, not an option or a stream.
    QTest::newRow("lone dash is a name") << QStringList{"-"} << QStringList{here + "/-"};
    // After "--" every argument is an entry, even ones spelled like this program's or Qt's
    // options.
    QTest::newRow("dash names after --")
        << QStringList{"--", "-rf", "--join", "-style"}
        << QStringList{here + "/-rf", here + "/--join", here + "/-style"};
    // "--" may come after entries too, and only the arguments after it are affected.
    QTest::newRow("-- after a file") << QStringList{"a.mp3", "--", "-x.mp3"}
                                     << QStringList{here + "/a.mp3", here + "/-x.mp3"};
    // -style takes a value in either the separate or the = form, and both forms are consumed,
    // leaving only a.mp3.
    QTest::newRow("-style X") << QStringList{"-style", "fusion", "a.mp3"}
                              << QStringList{here + "/a.mp3"};
    QTest::newRow("-style=X") << QStringList{"-style=fusion", "a.mp3"} << QStringList{here + "/a.mp3"};
    QTest::newRow("-reverse") << QStringList{"-reverse", "a.mp3"} << QStringList{here + "/a.mp3"};
    // -platform and -platformtheme each swallow the next word, so no entries remain.
    QTest::newRow("-platform X -platformtheme X")
        << QStringList{"-platform", "offscreen", "-platformtheme", "gtk3"} << QStringList{};
    QTest::newRow("X11 options with values")
        << QStringList{"-display", ":1", "-geometry", "640x480", "-session", "s1", "-name", "n",
                       "-title", "t", "-visual", "TrueColor", "-ncols", "16"}
        << QStringList{};
    // These X11 options take no value, so the word after each one is an entry.
    QTest::newRow("X11 options without values")
        << QStringList{"-cmap", "a", "-nograb", "b", "-dograb", "c", "-sync", "d"}
        << QStringList{here + "/a", here + "/b", here + "/c", here + "/d"};
    QTest::newRow("window options with values")
        << QStringList{"-qwindowgeometry", "100x100", "-qwindowtitle", "T", "-qwindowicon", "i.png",
                       "-stylesheet", "s.qss"}
        << QStringList{};
    // -widgetcount takes no value, while -plugin, -fontengine and -graphicssystem each take one,
    // so only a.mp3 and b.mp3 remain.
    QTest::newRow("more Qt options")
        << QStringList{"-widgetcount", "a.mp3", "-plugin", "evdevmouse", "-fontengine", "freetype",
                       "-graphicssystem", "raster", "b.mp3"}
        << QStringList{here + "/a.mp3", here + "/b.mp3"};
    // The word after a Qt option that takes a value is that value even when it starts with a dash,
    // so "-rf" is not reported as unknown.
    QTest::newRow("Qt option value that starts with a dash")
        << QStringList{"-title", "-rf", "a.mp3"} << QStringList{here + "/a.mp3"};
}

void TestCommandLineOptions::window()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, entries);
    const CommandLineOptions options = parseCommandLine(withProgram(arguments), here);
    QCOMPARE(options.mode, CommandLineMode::Window);
    QCOMPARE(options.entries, entries);
    // Window mode carries no message.
    QVERIFY(options.message.isEmpty());
}

void TestCommandLineOptions::join_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<std::optional<int>>("kbps");
    QTest::addColumn<QString>("outputFolder");
    QTest::addColumn<bool>("besideFirst");

    // "--bitrate same" parses to an empty optional rather than to a number.
    const std::optional<int> same;
    // With no options, a join uses 128 kbps and writes into the working folder.
    QTest::newRow("defaults") << QStringList{"--join", "a.mp3"} << QStringList{here + "/a.mp3"}
                              << std::optional<int>(128) << here << false;
    // --join may appear anywhere; the entries before and after it keep their order, and absolute
    // ones are left as they are.
    QTest::newRow("entries around --join, in order")
        << QStringList{"b.mp3", "--join", "/x/a.mp3", "c"}
        << QStringList{here + "/b.mp3", "/x/a.mp3", here + "/c"} << std::optional<int>(128) << here
        << false;
    // 8 and 320 are the ends of the offered bitrates.
    QTest::newRow("lowest bitrate") << QStringList{"--join", "--bitrate", "8", "a.mp3"}
                                    << QStringList{here + "/a.mp3"} << std::optional<int>(8) << here
                                    << false;
    QTest::newRow("highest bitrate, = form") << QStringList{"--join", "--bitrate=320", "a.mp3"}
                                             << QStringList{here + "/a.mp3"}
                                             << std::optional<int>(320) << here << false;
    // Long options are also accepted with a single dash.
    QTest::newRow("single-dash bitrate") << QStringList{"-join", "-bitrate", "144", "a.mp3"}
                                         << QStringList{here + "/a.mp3"}
                                         << std::optional<int>(144) << here << false;
    QTest::newRow("same bitrate") << QStringList{"--join", "--bitrate", "same", "a.mp3"}
                                  << QStringList{here + "/a.mp3"} << same << here << false;
    // The output folder is resolved against the working folder just as entries are.
    QTest::newRow("relative output") << QStringList{"--join", "--output", "out", "a.mp3"}
                                     << QStringList{here + "/a.mp3"} << std::optional<int>(128)
                                     << here + "/out" << false;
    QTest::newRow("absolute output with a space")
        << QStringList{"--join", "--output=/tmp/my out", "a.mp3"} << QStringList{here + "/a.mp3"}
        << std::optional<int>(128) << QStringLiteral("/tmp/my out") << false;
    // The word after --output is its value even when it starts with a dash.
    QTest::newRow("output that starts with a dash")
        << QStringList{"--join", "--output", "-rf", "a.mp3"} << QStringList{here + "/a.mp3"}
        << std::optional<int>(128) << here + "/-rf" << false;
    // With --beside-first, the output folder stays empty.
    QTest::newRow("beside first") << QStringList{"--join", "--beside-first", "d/a.mp3"}
                                  << QStringList{here + "/d/a.mp3"} << std::optional<int>(128)
                                  << QString() << true;
    // "--output" after "--" is a file name, so the output folder keeps its default.
    QTest::newRow("dash names after --")
        << QStringList{"--join", "--bitrate", "64", "--", "-rf", "--output"}
        << QStringList{here + "/-rf", here + "/--output"} << std::optional<int>(64) << here << false;
    QTest::newRow("hostile names")
        << QStringList{"--join", "file:", "http://x", "new\nline.mp3"}
        << QStringList{here + "/file:", here + "/http:/x", here + "/new\nline.mp3"}
        << std::optional<int>(128) << here << false;
    // Qt options are consumed in join mode too.
    QTest::newRow("Qt option beside --join") << QStringList{"-style", "fusion", "--join", "a.mp3"}
                                             << QStringList{here + "/a.mp3"}
                                             << std::optional<int>(128) << here << false;
}

void TestCommandLineOptions::join()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, entries);
    QFETCH(std::optional<int>, kbps);
    QFETCH(QString, outputFolder);
    QFETCH(bool, besideFirst);
    const CommandLineOptions options = parseCommandLine(withProgram(arguments), here);
    QCOMPARE(options.mode, CommandLineMode::Join);
    QCOMPARE(options.entries, entries);
    QCOMPARE(options.kbps, kbps);
    QCOMPARE(options.outputFolder, outputFolder);
    QCOMPARE(options.besideFirst, besideFirst);
    QVERIFY(options.message.isEmpty());
}

void TestCommandLineOptions::chaptersUnlessNoChapters()
{
    // Chapters are on by default in a join; only --no-chapters turns them off.
    QVERIFY(parseCommandLine(withProgram({"--join", "a.mp3"}), here).chapters);
    const CommandLineOptions without = parseCommandLine(withProgram({"--join", "--no-chapters", "a.mp3"}), here);
    QCOMPARE(without.mode, CommandLineMode::Join);
    QVERIFY(!without.chapters);
}

void TestCommandLineOptions::level_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<std::optional<double>>("level");
    QTest::newRow("none") << QStringList{"--join", "a.mp3"} << std::optional<double>();
    // A bare --level means -16, whether it comes before the entries or last.
    QTest::newRow("alone: -16") << QStringList{"--join", "--level", "a.mp3"} << std::optional<double>(-16);
    QTest::newRow("alone, last") << QStringList{"--join", "a.mp3", "--level"} << std::optional<double>(-16);
    QTest::newRow("= form") << QStringList{"--join", "--level=-20", "a.mp3"} << std::optional<double>(-20);
    QTest::newRow("quietest") << QStringList{"--join", "--level=-30", "a.mp3"} << std::optional<double>(-30);
    QTest::newRow("loudest, a fraction") << QStringList{"--join", "--level=-10.5", "a.mp3"}
                                         << std::optional<double>(-10.5);
    // After "--", a word spelled "--level" is a file, so no level is set.
    QTest::newRow("a file named --level after --") << QStringList{"--join", "a.mp3", "--", "--level"}
                                                    << std::optional<double>();
}

// "--level" alone is the default level; its value only ever follows "=".
void TestCommandLineOptions::level()
{
    QFETCH(QStringList, arguments);
    const CommandLineOptions options = parseCommandLine(withProgram(arguments), here);
    QCOMPARE(options.mode, CommandLineMode::Join);
    QTEST(options.level, "level");
}

void TestCommandLineOptions::jobs_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("jobs");
    // Without --jobs the count is 0. 64 is the largest accepted, and 65 is refused in the error
    // rows.
    QTest::newRow("none: one per core") << QStringList{"--join", "a.mp3"} << 0;
    QTest::newRow("one") << QStringList{"--join", "--jobs", "1", "a.mp3"} << 1;
    QTest::newRow("= form") << QStringList{"--join", "--jobs=3", "a.mp3"} << 3;
    QTest::newRow("most") << QStringList{"--join", "a.mp3", "--jobs", "64"} << 64;
}

void TestCommandLineOptions::jobs()
{
    QFETCH(QStringList, arguments);
    const CommandLineOptions options = parseCommandLine(withProgram(arguments), here);
    QCOMPARE(options.mode, CommandLineMode::Join);
    QTEST(options.jobs, "jobs");
}

void TestCommandLineOptions::listAndQuiet_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLineMode>("mode");
    QTest::addColumn<QString>("outputFolder");
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<bool>("nullTerminated");
    // --list reads the same options as --join and resolves the output folder the same way.
    QTest::newRow("--list") << QStringList{"--list", "album"} << CommandLineMode::List << here << false << false;
    QTest::newRow("--list with --join's options")
        << QStringList{"--list", "--output", "out", "--bitrate", "64", "album"} << CommandLineMode::List
        << here + "/out" << false << false;
    // When both are given, --list takes precedence over --join.
    QTest::newRow("--list beside --join lists") << QStringList{"--join", "--list", "album"} << CommandLineMode::List
                                                << here << false << false;
    QTest::newRow("--list --null") << QStringList{"--list", "--null", "album"} << CommandLineMode::List << here
                                   << false << true;
    // --null may come before --list; only their presence counts, not their order.
    QTest::newRow("--null before --list") << QStringList{"--null", "album", "--list"} << CommandLineMode::List
                                          << here << false << true;
    // --quiet is allowed in join mode and leaves nullTerminated off.
    QTest::newRow("--quiet") << QStringList{"--join", "--quiet", "album"} << CommandLineMode::Join << here << true
                             << false;
}

// --list reads what --join reads, so that it lists what that join would do.
void TestCommandLineOptions::listAndQuiet()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLineMode, mode);
    QFETCH(QString, outputFolder);
    QFETCH(bool, quiet);
    const CommandLineOptions options = parseCommandLine(withProgram(arguments), here);
    QCOMPARE(options.mode, mode);
    QCOMPARE(options.entries, QStringList{here + "/album"});
    QCOMPARE(options.outputFolder, outputFolder);
    QCOMPARE(options.quiet, quiet);
    QTEST(options.nullTerminated, "nullTerminated");
}

void TestCommandLineOptions::usageError_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named");

    // Each row gives text that the first line of the error must contain.
    QTest::newRow("unknown long option") << QStringList{"--bogus"} << "unknown option 'bogus'";
    QTest::newRow("unknown long option with value") << QStringList{"--bogus=1"} << "'bogus'";
    // All unknown options are gathered into one message, separated by ", ".
    QTest::newRow("two unknown options") << QStringList{"--bogus", "-y"} << "bogus, y";
    QTest::newRow("unknown single letter") << QStringList{"-x", "a.mp3"} << "unknown option 'x'";
    // Before "--", a dash-led name is an unknown option rather than a file.
    QTest::newRow("dash name before --") << QStringList{"-rf"} << "unknown option 'rf'";
    QTest::newRow("unknown option with --join") << QStringList{"--join", "--bogus", "a.mp3"}
                                                << "'bogus'";
    // A Qt option that needs a value but ends the list is an error, not an entry.
    QTest::newRow("Qt option without its value") << QStringList{"a.mp3", "-style"} << "-style";
    // Join needs at least one entry, even when other options are present.
    QTest::newRow("--join without entries") << QStringList{"--join"} << "--join";
    QTest::newRow("--join with options but no entries")
        << QStringList{"--join", "--bitrate", "64", "--output", "out"} << "--join";
    QTest::newRow("--list without entries") << QStringList{"--list"} << "--list needs";
    // --quiet, --null and the join options are refused outside the mode they belong to.
    QTest::newRow("--quiet without --join") << QStringList{"--quiet", "a.mp3"} << "--quiet needs --join";
    QTest::newRow("--null without --list") << QStringList{"--null", "a.mp3"} << "--null needs --list";
    QTest::newRow("--null with --join") << QStringList{"--join", "--null", "a.mp3"} << "--null needs --list";
    // --join is a switch, so giving it a value is an error.
    QTest::newRow("--join with a value") << QStringList{"--join=yes", "a.mp3"} << "--join";
    QTest::newRow("--bitrate without --join") << QStringList{"--bitrate", "64", "a.mp3"} << "--bitrate";
    QTest::newRow("--output without --join") << QStringList{"--output", "out", "a.mp3"} << "--output";
    QTest::newRow("--no-chapters without --join") << QStringList{"--no-chapters", "a.mp3"} << "--no-chapters";
    QTest::newRow("--beside-first without --join") << QStringList{"--beside-first", "a.mp3"}
                                                   << "--beside-first";
    // --beside-first and --output cannot be combined.
    QTest::newRow("--beside-first and --output")
        << QStringList{"--join", "--beside-first", "--output", "out", "a.mp3"} << "--beside-first";
    QTest::newRow("--bitrate without value") << QStringList{"--join", "a.mp3", "--bitrate"}
                                             << "--bitrate";
    // Only offered bitrates pass, spelled exactly as offered: 130 is not among them, and "128k",
    // "0128" and "0" fail as well.
    QTest::newRow("bitrate not offered") << QStringList{"--join", "--bitrate", "130", "a.mp3"}
                                         << "'130'";
    QTest::newRow("bitrate with unit") << QStringList{"--join", "--bitrate", "128k", "a.mp3"}
                                       << "'128k'";
    QTest::newRow("bitrate with leading zero") << QStringList{"--join", "--bitrate", "0128", "a.mp3"}
                                               << "'0128'";
    QTest::newRow("bitrate zero") << QStringList{"--join", "--bitrate", "0", "a.mp3"} << "'0'";
    // "same" is matched case-sensitively, so "Same" is refused.
    QTest::newRow("bitrate Same") << QStringList{"--join", "--bitrate", "Same", "a.mp3"} << "'Same'";
    // An empty value after "=" is reported quoted, as "bitrate ''".
    QTest::newRow("empty bitrate") << QStringList{"--join", "--bitrate=", "a.mp3"} << "bitrate ''";
    QTest::newRow("empty output") << QStringList{"--join", "--output", "", "a.mp3"} << "--output";
    // An empty entry is an error in both window and join modes.
    QTest::newRow("empty entry") << QStringList{"a.mp3", ""} << "empty";
    QTest::newRow("empty entry with --join") << QStringList{"--join", "", "a.mp3"} << "empty";
    QTest::newRow("--level without --join") << QStringList{"--level", "a.mp3"} << "--level";
    QTest::newRow("level not a number") << QStringList{"--join", "--level=abc", "a.mp3"} << "'abc'";
    // The rows above accept -30 and -10.5, while -60 and -9 are refused as out of range.
    QTest::newRow("level too quiet") << QStringList{"--join", "--level=-60", "a.mp3"} << "'-60'";
    QTest::newRow("level too loud") << QStringList{"--join", "--level=-9", "a.mp3"} << "'-9'";
    // "nan" may parse as a floating-point number, but it is refused as a level.
    QTest::newRow("level not a loudness") << QStringList{"--join", "--level=nan", "a.mp3"} << "'nan'";
    // --level takes its value only after "=", so "-20" standing apart is read as the unknown
    // option '20'.
    QTest::newRow("level's value apart") << QStringList{"--join", "--level", "-20", "a.mp3"} << "'20'";
    QTest::newRow("--jobs without --join") << QStringList{"--jobs", "2", "a.mp3"} << "--jobs";
    // Jobs must be a whole number from 1 to 64.
    QTest::newRow("jobs zero") << QStringList{"--join", "--jobs", "0", "a.mp3"} << "'0'";
    QTest::newRow("jobs too many") << QStringList{"--join", "--jobs=65", "a.mp3"} << "'65'";
    QTest::newRow("jobs not a number") << QStringList{"--join", "--jobs", "all", "a.mp3"} << "'all'";
    QTest::newRow("jobs without value") << QStringList{"--join", "a.mp3", "--jobs"} << "--jobs";
}

void TestCommandLineOptions::usageError()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    const CommandLineOptions options = parseCommandLine(withProgram(arguments), here);
    // Every error has a first line that starts with "tessaloop: ", a second line that starts the
    // usage text, and a final newline.
    QCOMPARE(options.mode, CommandLineMode::UsageError);
    const QString fault = firstLine(options.message);
    QVERIFY2(fault.startsWith(QStringLiteral("tessaloop: ")), qPrintable(fault));
    QVERIFY2(fault.contains(named), qPrintable(fault));
    QVERIFY(options.message.section(QLatin1Char('\n'), 1).startsWith(QStringLiteral("Usage: ")));
    QVERIFY(options.message.endsWith(QLatin1Char('\n')));
}

void TestCommandLineOptions::help_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("listsQtOptions");
    QTest::newRow("--help") << QStringList{"--help"} << false;
    QTest::newRow("-h") << QStringList{"-h"} << false;
    QTest::newRow("-help") << QStringList{"-help"} << false;
    // --help wins over a join with no entries and over --version.
    QTest::newRow("--help with --join and no entries") << QStringList{"--join", "--help"} << false;
    QTest::newRow("--help beside --version") << QStringList{"--version", "--help"} << false;
    // Only --help-all lists Qt's own options; every other help form must leave them out.
    QTest::newRow("--help-all") << QStringList{"--help-all"} << true;
}

void TestCommandLineOptions::help()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, listsQtOptions);
    const CommandLineOptions options = parseCommandLine(withProgram(arguments), here);
    QCOMPARE(options.mode, CommandLineMode::Help);
    const QString& help = options.message;
    QCOMPARE(firstLine(help), QStringLiteral("Usage: tessaloop [options] [FILE|FOLDER]..."));
    // The help must name each option, both ends of the bitrate list, and a shell read loop for
    // output split by zero bytes.
    for (const char* option : {"--join", "--bitrate <KBPS|same>", "--output <FOLDER>", "--beside-first",
                               "--list [--null]", "read -r -d ''", "--version", "--help", "8 16 24", "256 320"}) {
        QVERIFY2(help.contains(QLatin1String(option)), option);
    }
    for (const char* qtOption : {"style <value>", "reverse", "platform <value>",
                                 "qwindowtitle <value>", "sync"}) {
        QVERIFY2(help.contains(QLatin1String(qtOption)) == listsQtOptions, qtOption);
    }
    QVERIFY(help.endsWith(QLatin1Char('\n')));
}

void TestCommandLineOptions::versionNamesProductAndVersion()
{
    const CommandLineOptions options = parseCommandLine(withProgram({"--version"}), here);
    QCOMPARE(options.mode, CommandLineMode::Version);
    // TESSALOOP_VERSION is a string macro joined by literal concatenation; the regular expression
    // also requires it to be three dotted numbers.
    QCOMPARE(options.message, QStringLiteral("Tessaloop " TESSALOOP_VERSION "\n"));
    QVERIFY(QRegularExpression(QStringLiteral("^Tessaloop \\d+\\.\\d+\\.\\d+\n$"))
                .match(options.message)
                .hasMatch());
}

// --bitrate takes exactly the numbers of the window's bitrate list.
void TestCommandLineOptions::offeredKbpsAreTheWindowsBitrates()
{
    QStringList windowKbps;
    // Keeps only the numeric items of the window's list by cutting " kbps", which is 5 characters;
    // every other item is skipped.
    for (const QString& item : bitrateItems()) {
        if (item.endsWith(QStringLiteral(" kbps")))
            windowKbps.append(item.chopped(5));
    }
    QStringList offered;
    for (const int kbps : offeredKbps())
        offered.prepend(QString::number(kbps));
    QCOMPARE(offered, windowKbps);
    // The default bitrate, 128 in the join rows, must itself be one of the offered values.
    QVERIFY(offeredKbps().contains(CommandLineOptions::defaultKbps));
}

QTEST_GUILESS_MAIN(TestCommandLineOptions)
#include "tst_commandlineoptions.moc"
