#pragma once

// "On this computer" in the overview: one insight at a time about the local activity (the Cursor week, the newest deal,
// this week's worth, why Claude's history looks short), changed by a horizontal swipe or the page dots,
// which are read as page tabs named by the insight each shows.
#include "analytics/CursorActivity.h"
#include "analytics/DashboardCalculator.h"
#include "analytics/DashboardSnapshot.h"
#include "dashboard/overview/OverviewFigures.h"
#include "design/TarnwickPalette.h"
#include "limits/DealEvent.h"
#include "platform/clock/Date.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <QPointF>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tarnwick::dashboard {

struct InsightsCard
{
    struct Coverage
    {
        std::string note;
    };
    using Insight = std::variant<analytics::CursorActivity, limits::DealEvent,
                                 analytics::DashboardCalculator::WeekSummary, Coverage>;

    static constexpr double swipeThreshold = 30;      // points a drag must pass, either way
    static constexpr double wheelSettleSeconds = 0.3; // a quiet wheel ends its swipe
    static constexpr double swipeMinimumDrag = 18;    // points before a drag begins
    static constexpr const char* cursorNote =
        "Cursor keeps no token counts on disk, so it stays out of the value math.";

    // Horizontal wheel and touchpad scrolling read as a swipe: the deltas of one gesture add up like
    // a drag's translation and change the page once; the gesture ends when the wheel goes quiet.
    struct WheelSwipe
    {
        double sum = 0;
        bool latched = false; // this gesture already changed the page
        int generation = 0;   // counts events, so only the last one's quiet period ends the gesture

        // Whether the scroll is taken (horizontal ones are), and the page it moves to.
        std::pair<bool, std::optional<int>> add(const QPointF& delta, int n, int s);
        void settle();
    };

    std::shared_ptr<const OverviewFigures> figures;
    std::vector<Insight> list; // made by insights()

    // In order, each when present: the Cursor activity, the newest deal, the week (always), the note.
    static std::vector<Insight> insights(const std::optional<analytics::CursorActivity>& cursor,
                                         const std::vector<limits::DealEvent>& deals,
                                         const analytics::DashboardCalculator::WeekSummary& week,
                                         const std::optional<std::string>& coverageNote);
    // The page shown: the chosen page clamped to the list, never below 0.
    static int shownIndex(int page, int count);
    // Where a swipe of dx points ends among n insights shown at s: the next one past −30, the
    // previous one past +30, wrapping around; none when nothing changes.
    static std::optional<int> swipeTarget(int n, int s, double dx);
    // The header of the Cursor slide: the request count, "Cursor", or when it went quiet.
    static std::string cursorHeader(const analytics::CursorActivity& activity);
    // "for about $38 of plan · busiest day Tue".
    static std::string weekDetail(const analytics::DashboardCalculator::WeekSummary& week);

    // The insight in words, as its page dot reads it: "This week $0 of measured work for about $46
    // of plan".
    static std::string spokenText(const Insight& insight);

    static ui::View slide(const Insight& insight, const design::TarnwickPalette& palette);

    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard
