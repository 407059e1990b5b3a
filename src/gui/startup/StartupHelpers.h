#pragma once

#include "common/Product.h"

#include <QString>

#include <functional>

namespace tessaloop {

class UserDialogs;

// The product name cut before its last blank until it has at most 40 characters.
QString shortTitle(const QString& name = productName());

// The user's desktop folder with a trailing separator; fails when the
// platform names none.
QString desktopFolderPath();

// A whole number from 1 to 100, drawn afresh.
int drawOneToHundred();

// Opens our home page when the draw gives 7 (one start in a hundred).
void offerHomePageByChance(UserDialogs& dialogs, const std::function<int()>& draw = drawOneToHundred);

} // namespace tessaloop
