#pragma once
// Small status icons for grid columns, drawn once.
#include <QIcon>

namespace ui::icons {

QIcon yes();      // allowed, published, in service
QIcon no();       // not allowed, not published
QIcon waiting();  // not yet done
QIcon person();   // an ordinary user
QIcon staff();    // staff and administrators

}  // namespace ui::icons
