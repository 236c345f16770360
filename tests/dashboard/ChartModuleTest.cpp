// The chart module's pure parts: scales, axis marks, the money axis label and interpolated paths.
#include "analytics/DashboardCalendar.h"
#include "dashboard/chart/ChartPath.h"
#include "dashboard/chart/ChartScale.h"
#include "dashboard/chart/ChartTicks.h"
#include "platform/clock/CivilDate.h"

#include <gtest/gtest.h>

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace tarnwick::dashboard::chart {
namespace {

platform::Date day(int year, unsigned month, unsigned dayOfMonth)
{
    return analytics::DashboardCalendar::dayStart(platform::daysFromCivil(year, month, dayOfMonth));
}

std::vector<std::string> labels(const std::vector<DateTick>& ticks)
{
    std::vector<std::string> result;
    for (const auto& t : ticks)
        result.push_back(t.label);
    return result;
}

TEST(ChartScales, mapAndInvert)
{
    const LinearScale values{0, 1080, 200, 0};
    EXPECT_DOUBLE_EQ(values.position(0), 200);
    EXPECT_DOUBLE_EQ(values.position(1080), 0);
    EXPECT_DOUBLE_EQ(values.value(100), 540);
    // An empty domain maps everything onto the range's start instead of dividing by zero.
    EXPECT_DOUBLE_EQ((LinearScale{5, 5, 10, 20}.position(7)), 10);

    const DateScale dates{day(2026, 3, 1), day(2026, 3, 31), 40, 340};
    EXPECT_DOUBLE_EQ(dates.position(day(2026, 3, 1)), 40);
    EXPECT_DOUBLE_EQ(dates.position(day(2026, 3, 31)), 340);
    EXPECT_EQ(dates.date(dates.position(day(2026, 3, 17))), day(2026, 3, 17));
}

TEST(ChartTicks, roundValuesForADesiredCount)
{
    struct Case
    {
        double lower, upper;
        int desired;
        std::vector<double> ticks;
    };
    const Case cases[] = {
        {0, 1080, 4, {0, 250, 500, 750, 1000}},
        {0, 1.08, 4, {0, 0.25, 0.5, 0.75, 1}},
        {0, 135, 3, {0, 50, 100}},
        {0, 13600, 4, {0, 5000, 10000}},
        {0, 0.3, 3, {0, 0.1, 0.2, 0.3}},
        {-40, 90, 4, {-25, 0, 25, 50, 75}},
        {7, 7, 4, {7}},
        {0, NAN, 4, {}},
    };
    for (const auto& c : cases) {
        const auto ticks = valueTicks(c.lower, c.upper, c.desired);
        ASSERT_EQ(ticks.size(), c.ticks.size()) << c.lower << "…" << c.upper;
        for (std::size_t i = 0; i < ticks.size(); ++i)
            EXPECT_NEAR(ticks[i], c.ticks[i], 1e-12) << c.lower << "…" << c.upper;
    }
    EXPECT_DOUBLE_EQ(niceUpperBound(0, 1013, 3), 1500);
    EXPECT_DOUBLE_EQ(niceUpperBound(0, 96, 4), 100);
}

TEST(ChartTicks, calendarMarksForADesiredCount)
{
    struct Case
    {
        platform::Date lower, upper;
        int desired;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        // A week: every second day (a fixed parity, so marks stay put as days are added).
        {day(2026, 3, 1), day(2026, 3, 7), 6, {"Mar 2", "Mar 4", "Mar 6"}},
        {day(2026, 3, 1), day(2026, 3, 7), 7, {"Mar 1", "Mar 2", "Mar 3", "Mar 4", "Mar 5", "Mar 6", "Mar 7"}},
        // Thirty days: the starts of weeks (Sundays in English).
        {day(2026, 3, 1), day(2026, 3, 30), 6, {"Mar 1", "Mar 8", "Mar 15", "Mar 22", "Mar 29"}},
        // A year: every second month.
        {day(2025, 3, 15), day(2026, 3, 14), 6, {"May 1", "Jul 1", "Sep 1", "Nov 1", "Jan 1", "Mar 1"}},
        // Three years: every six months.
        {day(2023, 11, 20), day(2026, 11, 20), 6, {"Jan 1", "Jul 1", "Jan 1", "Jul 1", "Jan 1", "Jul 1"}},
        // A domain inside one day holds no day start after its first instant.
        {day(2026, 3, 1).adding(3600), day(2026, 3, 1).adding(7200), 6, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(labels(dateTicks(c.lower, c.upper, c.desired)), c.labels) << c.labels.size();
    // Marks sit on the first instants of their days.
    for (const auto& tick : dateTicks(day(2025, 3, 15), day(2026, 3, 14), 6))
        EXPECT_EQ(tick.date, analytics::DashboardCalendar::startOfDay(tick.date));
}

TEST(ChartTicks, compactMoneyAxisLabel)
{
    EXPECT_EQ(compactMoneyAxisLabel(12'600), "$13K");
    EXPECT_EQ(compactMoneyAxisLabel(2'500), "$2.5K");
    EXPECT_EQ(compactMoneyAxisLabel(40), "$40");
    EXPECT_EQ(compactMoneyAxisLabel(0), "$0");
    EXPECT_EQ(compactMoneyAxisLabel(0.25), "$0.25");
    EXPECT_EQ(compactMoneyAxisLabel(NAN), "");
}

// The end points of every segment of the path, the move included.
std::vector<QPointF> endPoints(const QPainterPath& path)
{
    std::vector<QPointF> points;
    for (int i = 0; i < path.elementCount();) {
        const auto e = path.elementAt(i);
        if (e.type == QPainterPath::CurveToElement) {
            points.emplace_back(path.elementAt(i + 2).x, path.elementAt(i + 2).y);
            i += 3;
        } else {
            points.emplace_back(e.x, e.y);
            ++i;
        }
    }
    return points;
}

TEST(ChartPaths, monotoneNeverOvershootsAStep)
{
    // Screen coordinates: a flat run, a jump, a flat run, a small dip.
    const std::vector<QPointF> step{{0, 100}, {10, 100}, {20, 100}, {30, 20}, {40, 20}, {50, 20}, {60, 30}, {70, 25}};
    const auto path = linePath(step, Interpolation::monotone);
    ASSERT_EQ(endPoints(path), step);
    // Each cubic's control points lie within its two ends' band, so the curve does too.
    int segment = 0;
    for (int i = 1; i < path.elementCount(); i += 3, ++segment) {
        ASSERT_EQ(path.elementAt(i).type, QPainterPath::CurveToElement);
        const double low = std::min(step[segment].y(), step[segment + 1].y());
        const double high = std::max(step[segment].y(), step[segment + 1].y());
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(path.elementAt(i + k).y, low - 1e-9) << "segment " << segment;
            EXPECT_LE(path.elementAt(i + k).y, high + 1e-9) << "segment " << segment;
        }
    }
    // Where the series does not change, the curve is flat.
    for (int k = 0; k < 3; ++k)
        EXPECT_DOUBLE_EQ(path.elementAt(1 + k).y, 100);
}

TEST(ChartPaths, catmullRomPassesThroughEveryPoint)
{
    const std::vector<QPointF> points{{0, 80}, {12, 10}, {14, 60}, {40, 55}, {41, 0}, {90, 90}};
    const auto path = linePath(points, Interpolation::catmullRom);
    const auto ends = endPoints(path);
    ASSERT_EQ(ends.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(ends[i].x(), points[i].x(), 1e-9);
        EXPECT_NEAR(ends[i].y(), points[i].y(), 1e-9);
    }
    // Repeated points (zero-length segments) make no NaN.
    const auto repeated = linePath({{0, 5}, {0, 5}, {10, 5}}, Interpolation::catmullRom);
    for (int i = 0; i < repeated.elementCount(); ++i)
        EXPECT_TRUE(std::isfinite(repeated.elementAt(i).y));
}

TEST(ChartPaths, aFlatSeriesStaysFlatInEveryInterpolation)
{
    const std::vector<QPointF> zero{{0, 96}, {10, 96}, {20, 96}, {30, 96}, {40, 96}, {50, 96}, {60, 96}};
    for (auto interpolation : {Interpolation::linear, Interpolation::monotone, Interpolation::catmullRom}) {
        const auto line = linePath(zero, interpolation);
        for (int i = 0; i < line.elementCount(); ++i)
            EXPECT_DOUBLE_EQ(line.elementAt(i).y, 96) << static_cast<int>(interpolation);
        // The area closes along the baseline.
        const auto area = areaPath(zero, 96, interpolation);
        EXPECT_DOUBLE_EQ(area.boundingRect().height(), 0);
    }
    EXPECT_TRUE(linePath({}, Interpolation::monotone).isEmpty());
    EXPECT_EQ(linePath({{3, 4}}, Interpolation::catmullRom).elementCount(), 1);
}

TEST(ChartPaths, denseStraightSeriesAreThinnedToWhatShows)
{
    // A straight run with a wobble below the tolerance, then one real kink.
    std::vector<QPointF> points;
    for (int i = 0; i <= 100; ++i)
        points.emplace_back(i, i <= 50 ? 0.1 * (i % 2) : 2.0 * (i - 50));
    const auto thinned = simplifiedPolyline(points, 0.25);
    EXPECT_EQ(thinned, (std::vector<QPointF>{{0, 0}, {50, 0}, {100, 100}}));
    // Every dropped point lies within the tolerance of the thinned line.
    for (const auto& p : points) {
        const auto after = std::lower_bound(thinned.begin(), thinned.end(), p, [](const QPointF& a, const QPointF& b) {
            return a.x() < b.x();
        });
        if (after == thinned.begin())
            continue;
        const QPointF a = *(after - 1), b = *after;
        const double y = a.y() + (b.y() - a.y()) * (p.x() - a.x()) / (b.x() - a.x());
        EXPECT_LE(std::fabs(y - p.y()), 0.25) << p.x();
    }
    EXPECT_EQ(simplifiedPolyline({{0, 0}, {1, 5}}, 10).size(), 2u);
}

} // namespace
} // namespace tarnwick::dashboard::chart
