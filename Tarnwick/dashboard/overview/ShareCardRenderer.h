#pragma once

// Draws the week's share card as an image (1400 × 732 pixels, the 700 × 366 point card at twice
// its size) and names its file; saving, copying and showing it are the shell's share action.
// Keeps no state.
#include "analytics/DashboardCalculator.h"
#include "analytics/DashboardSnapshot.h"
#include "platform/clock/Date.h"

#include <QImage>
#include <string>

namespace tarnwick::dashboard::ShareCardRenderer {

inline constexpr double scale = 2;

// "Tarnwick-week-2026-08-11.png" for a moment on that local day.
std::string fileName(platform::Date now);

// The card drawn at twice its size; a null image when drawing failed.
QImage render(const analytics::DashboardCalculator::WeekSummary& week, const analytics::DashboardSnapshot& snapshot);

} // namespace tarnwick::dashboard::ShareCardRenderer
