#pragma once

// The pane that stands in while no history report exists: the scan's progress bar, phase and file
// counter, its error with "Try again", and the privacy note.
#include "analytics/AnalyticsProgress.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tarnwick::app {
class AppModel;
}

namespace tarnwick::dashboard {

struct DashboardLoadingState
{
    static constexpr const char* idlePhase = "Reading your computer's history";
    static constexpr const char* privacyNote =
        "Prompt and response text stays on this computer and never enters the report.";

    // "3 of 12 sessions · 25%": the percent is the fraction truncated; none without a progress or
    // without files to scan.
    static std::optional<std::string> counter(const std::optional<analytics::AnalyticsProgress>& progress);

    std::optional<analytics::AnalyticsProgress> progress;
    std::optional<std::string> error;
    std::function<void()> tryAgain;

    ui::View body(ui::Context& context) const;
};

// The loading state of the model's scan, as the panes show it.
ui::View dashboardLoadingState(const std::shared_ptr<app::AppModel>& model);

} // namespace tarnwick::dashboard
