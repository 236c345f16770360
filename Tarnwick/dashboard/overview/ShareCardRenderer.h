#pragma once

// Saves the week's share card as "Tarnwick-week-<day key>.png" (1400 × 732 pixels) in the
// Downloads folder, puts the image on the clipboard and shows the file in the file manager.
// Main thread only; keeps no state.
#include "analytics/DashboardCalculator.h"
#include "analytics/DashboardSnapshot.h"
#include "dashboard/overview/ShareTargets.h"
#include "platform/clock/Date.h"

#include <QImage>
#include <filesystem>
#include <optional>
#include <string>

namespace tarnwick::dashboard::ShareCardRenderer {

inline constexpr double scale = 2;

// "Tarnwick-week-2026-08-11.png" for a moment on that local day.
std::string fileName(platform::Date now);

// The card drawn at twice its size; a null image when drawing failed.
QImage image(const analytics::DashboardCalculator::WeekSummary& week, const analytics::DashboardSnapshot& snapshot);

// The saved file. None when drawing, encoding, finding the Downloads folder or writing fails;
// the clipboard and the file manager are then left alone. A file of the same day is replaced.
std::optional<std::filesystem::path> render(const analytics::DashboardCalculator::WeekSummary& week,
                                            const analytics::DashboardSnapshot& snapshot, const ShareTargets& targets,
                                            platform::Date now);

} // namespace tarnwick::dashboard::ShareCardRenderer
