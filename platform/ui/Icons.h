#pragma once
// Small status icons for grid columns, drawn once.
#include <QIcon>

namespace ui::icons {

QIcon yes();        // allowed, published, in service
QIcon no();         // not allowed, not published
QIcon waiting();    // not yet done
QIcon person();     // an ordinary user
QIcon staff();      // staff and administrators
QIcon unchecked();  // not yet looked at: a blue circle with a bar
QIcon renewed();    // carried on as before: green circling arrows
QIcon intoList();   // to be taken into a list: an arrow entering a tray
QIcon untouched();  // nothing decided yet: a dark circle with a blue cross
QIcon toAdd();      // waiting to be added: a green circle with a plus

}  // namespace ui::icons
