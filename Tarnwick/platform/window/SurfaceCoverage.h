#pragma once

// Keeps a window's coverage followed across its native windows: the toolkit makes a new one each
// time a closed window shows again, and the last one goes with it. Sets the window's property
// `coveredProperty` as the coverage reports. Main thread.
#include "platform/window/WindowCoverage.h"

#include <QWindow>

namespace tarnwick::platform {

// Follows `window` from now on, its native window of the moment included; the watch lives as a
// child of the window, and a window already followed is left as it is. `coverage` must outlive
// the window.
void followCoverage(QWindow& window, WindowCoverage& coverage, const char* coveredProperty);

} // namespace tarnwick::platform
