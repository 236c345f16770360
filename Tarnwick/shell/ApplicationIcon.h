#pragma once

// The program's icon for its windows, so that taskbars and window switchers show it.
#include <QIcon>

namespace tarnwick::app {

// The installed SVG (the bundled resources' copy), else the icon theme's entry of the same name;
// a null icon when neither exists.
QIcon applicationIcon();

} // namespace tarnwick::app
