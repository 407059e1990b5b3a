#pragma once

#include "common/UserDialogs.h"

#include <QStringList>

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

} // namespace tessaloop
