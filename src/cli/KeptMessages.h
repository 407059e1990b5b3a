#pragma once

#include "common/UserDialogs.h"

#include <QStringList>

#include <cstdio>

namespace tessaloop {

// What a join would show in boxes is kept, to be printed; a question gets
// "No" and a chooser nothing, as no one is there to answer.
class KeptMessages : public UserDialogs {
public:
    void setApplicationTitle(const QString&) override {}
    void showMessage(const QString& text, Icon, const QString&) override { texts.append(text); }
    bool askYesNo(const QString&) override { return false; }
    std::optional<QString> askText(const QString&, const QString&) override { return std::nullopt; }
    QStringList chooseFiles(const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    void showFolder(const QString&) override {}
    void openWebPage(const QUrl&) override {}

    QStringList texts;
};

// Prints each text as "tessaloop: <text>" on stream: a box's line breaks
// as lines, and on a terminal without the control characters a file name
// may carry.
void printMessages(const QStringList& texts, FILE* stream);

// True when stream is a terminal (not a file or a pipe).
bool isTerminal(FILE* stream);

} // namespace tessaloop
