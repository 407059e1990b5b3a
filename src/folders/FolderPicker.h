#pragma once

#include <QString>

namespace tessaloop {

class UserDialogs;

// The folder dialog of the owner window, opened at start; empty for Cancel.
QString FolderPicker(UserDialogs& owner, const QString& title, const QString& start);

} // namespace tessaloop
