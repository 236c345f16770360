#include "dashboard/overview/OverviewFigures.h"

#include "dashboard/overview/HeroSummary.h"
#include "model/AppModel.h"

namespace tarnwick::dashboard {

std::shared_ptr<const OverviewFigures>
OverviewFigures::make(std::shared_ptr<const analytics::DashboardSnapshot> snapshot, platform::Date now,
                      std::optional<std::string> coverageNote)
{
    if (!snapshot)
        return nullptr;
    auto figures = std::make_shared<OverviewFigures>();
    if (snapshot->report)
        figures->week = analytics::DashboardCalculator::weekSummary(*snapshot->report, snapshot->planAssumptions, now);
    figures->caption = HeroSummary::caption(*snapshot);
    figures->coverageNote = std::move(coverageNote);
    figures->snapshot = std::move(snapshot);
    return figures;
}

std::shared_ptr<const OverviewFigures> OverviewFiguresCache::figures(app::AppModel& model)
{
    const auto now = model.clock().now();
    const auto day = analytics::DashboardCalendar::dayNumber(now);
    // Asked every time, so that a dashboard set on the same day is not taken for the old one.
    const bool reportSet = model.report.get() != m_report;
    if (m_watch.changed(model) || reportSet || day != m_day || !m_figures) {
        m_day = day;
        m_report = model.report.get();
        const auto& dashboard = model.dashboard.get();
        m_figures = dashboard ? OverviewFigures::make(std::make_shared<const analytics::DashboardSnapshot>(*dashboard),
                                                      now, model.claudeCoverageNote())
                              : nullptr;
    }
    return m_figures;
}

} // namespace tarnwick::dashboard
