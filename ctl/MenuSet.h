#pragma once
// Which ribbon tabs a login opens: the menu set the program chooses from the number of rows its
// login query returned (the same choice as the login window's).
#include <QString>

namespace ctl {

bool menuShows(int loginRows, const QString &tab);

}  // namespace ctl
