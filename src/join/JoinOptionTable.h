#pragma once

#include "common/JoinOptions.h"

#include <QString>

#include <vector>

namespace tessaloop {

// One option of a join, written once: its command-line flag and help line,
// where the window stores it, and how a value given for it is read.
struct JoinOptionRow {
    QString flag;          // without "--"; empty where the command line has none
    QString valueName;     // what the flag takes ("KBPS|same"); empty for a switch
    QString bareValue;     // what the flag alone means when its value may be left out
    QString help;          // its line in --help
    QString settingsKey;   // where the window stores it; empty where it stores none
    QString storedDefault; // what the window takes when nothing is stored
    // Puts what the flag says (its value; empty for a switch) into options;
    // the usage fault when the value does not fit, else empty. Null where
    // the command line reads the flag itself.
    QString (*read)(const QString& value, JoinOptions& options) = nullptr;
};

// The options in the order --help lists them; the defaults and ranges are
// JoinOptions' own.
enum class JoinOptionKey { Bitrate, OutputFolder, BesideFirst, Chapters, Level, Jobs, SaveToFolder };

const JoinOptionRow& joinOption(JoinOptionKey key);
// Every row, in key order.
const std::vector<JoinOptionRow>& joinOptionTable();

} // namespace tessaloop
