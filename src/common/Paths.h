#pragma once

#include <QChar>
#include <QString>

namespace tessaloop {

// How a platform writes paths: its separator, and whether a leading run of
// separators names a network share (Windows "\\server\share").
struct PathRules {
    QChar separator;
    bool networkRoots;

    static PathRules windows() { return {QLatin1Char('\\'), true}; }
    static PathRules posix() { return {QLatin1Char('/'), false}; }
    static PathRules native();
};

// True when the last-modification time of the named file or folder can be
// read. Never fails and changes nothing.
bool pathExists(const QString& path);

// True when the path names an existing folder.
bool folderExists(const QString& path);

// Normalises a path put together from pieces: every pair of separators,
// found left to right without overlap, becomes one. Under rules with network
// roots a path that starts with a separator starts with exactly two.
QString collapseDoubledSeparators(const QString& path, PathRules rules = PathRules::native());

// The path up to and including its last separator; empty without one.
QString folderOf(const QString& path, PathRules rules = PathRules::native());

// The path after its last separator; the whole path without one.
QString fileNameOf(const QString& path, PathRules rules = PathRules::native());

// True when a path is too long for the system to open (PATH_MAX, counted in
// the bytes of the name as the system sees it, with its terminating zero).
bool exceedsSystemPathLimit(const QString& path);

// True when path may be Qt's text of a name that is not valid UTF-8 (a
// Latin-1 "Café" from an older system): the bytes it could not read became
// U+FFFD, so the file cannot be opened by that text. Either the text names
// nothing, or a component's folder holds such a name that reads as that
// component: the text would then open the entry whose name really holds
// U+FFFD in that name's place. A name that does hold U+FFFD with no such
// twin is no such path. Only a path that holds U+FFFD is looked up.
bool isUndecodablePath(const QString& path);

// A path of thousands of characters cut in the middle to fit a message;
// shorter ones unchanged.
QString shortenedForMessage(const QString& path);

// Appends a separator and a name to a folder text, as paths are built here.
QString joinPath(const QString& folder, const QString& name);

} // namespace tessaloop
