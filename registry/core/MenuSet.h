#pragma once
// Which ribbon tabs a login opens: the menu set chosen by the number of rows the login query
// returned for the user. The login window shows these tabs; the command line allows by them.
#include <QStringList>

namespace registry {

QStringList menuTabs(int loginRows);

}  // namespace registry
