/*
 * Hands the title and start folder to the owner's folder dialog.
 */
#include "folders/FolderPicker.h"

#include "common/UserDialogs.h"

namespace tessaloop {

QString FolderPicker(UserDialogs& owner, const QString& title, const QString& start)
{
    return owner.chooseFolder(title, start);
}

} // namespace tessaloop
