#pragma once

// Click positions that trays report in the display's own pixels, turned into the GUI's screen
// coordinates.
#include <QPoint>

namespace tarnwick::platform {

// (0, 0), which trays send when they do not know the place, reads as the pointer's position.
QPoint screenPointFromTray(int x, int y);

} // namespace tarnwick::platform
