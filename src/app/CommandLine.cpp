/*
 * Makes a terminal-only QCoreApplication from the arguments and parses them with just the help and
 * version options. It prints the answer to standard output and returns 0 when one of them is set,
 * or returns nothing so the caller goes on. The core application is a local, so it is gone once
 * this returns.
 */
#include "app/CommandLine.h"

#include "app/StartupHelpers.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace tessaloop {

std::optional<int> answerCommandLine(int argc, char* argv[])
{
    QCoreApplication terminal(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessaloop"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSALOOP_VERSION));

    QCommandLineParser parser;
    // Qt's own single-dash options ("-reverse", "-platform") stay whole words.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        productName()
        + QStringLiteral(" joins an ordered list of MP3 files into one MP3 file, Joined.mp3\n"
                         "(2 channels, 48000 Hz), with SoX. Without options it opens its window."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();

    // Other options, such as Qt's own "-platform", are left to the window's application.
    parser.parse(QCoreApplication::arguments());
    // Help is checked first, so with both options given only the help text is printed.
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", qPrintable(productName()), TESSALOOP_VERSION);
        return 0;
    }
    return std::nullopt;
}

} // namespace tessaloop
