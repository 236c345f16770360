#pragma once

// What the overview's cards share and what takes work to make: the dashboard as one shared
// snapshot, the week ending today, the hero's period caption and the note on Claude's shorter
// history. The pane keeps them across rebuilds and makes them again only after the app model sets
// a dashboard or a report or the day turns, so a rebuild neither copies the records nor rescans
// them nor formats dates.
#include "analytics/DashboardCalculator.h"
#include "analytics/DashboardCalendar.h"
#include "analytics/DashboardSnapshot.h"
#include "dashboard/frame/DashboardWatch.h"

#include <memory>
#include <optional>
#include <string>

namespace tarnwick::app {
class AppModel;
}

namespace tarnwick::dashboard {

struct OverviewFigures
{
    std::shared_ptr<const analytics::DashboardSnapshot> snapshot;
    analytics::DashboardCalculator::WeekSummary week; // the seven days ending today
    std::string caption;                              // "Since Jul 13 – Aug 11, 2026 · on this computer"
    std::optional<std::string> coverageNote;          // the app model's Claude coverage note

    static std::shared_ptr<const OverviewFigures> make(std::shared_ptr<const analytics::DashboardSnapshot> snapshot,
                                                       platform::Date now,
                                                       std::optional<std::string> coverageNote = std::nullopt);
};

// Keeps one model's figures until its dashboard or report is set again or the local day changes.
class OverviewFiguresCache
{
public:
    // The figures of the model's dashboard; none without one.
    std::shared_ptr<const OverviewFigures> figures(app::AppModel& model);

private:
    DashboardWatch m_watch;
    analytics::DashboardCalendar::DayNumber m_day = 0;
    std::shared_ptr<const analytics::AnalyticsReport> m_report;
    std::shared_ptr<const OverviewFigures> m_figures;
};

} // namespace tarnwick::dashboard
