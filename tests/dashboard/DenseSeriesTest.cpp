// Long series drawn in strips: column thinning keeps what a column shows, the fine polyline
// follows the curve, the stroke's region covers what the stroke covers, and area strips add up
// to the whole area.
#include "dashboard/chart/DenseSeries.h"

#include <gtest/gtest.h>

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace tarnwick::dashboard::chart {
namespace {

// Spiky days: quiet runs, tall single-day spikes and flat stretches, several points per column.
std::vector<QPointF> spikes(int count, double spacing)
{
    std::vector<QPointF> points;
    for (int i = 0; i < count; ++i) {
        const int k = i % 13;
        const double y = k == 4 ? 5 : (k == 9 ? 118 : (k < 3 ? 100 : 60 + 7 * (i % 5)));
        points.emplace_back(i * spacing, y);
    }
    return points;
}

double distanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF d = b - a;
    const double length2 = d.x() * d.x() + d.y() * d.y();
    const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / length2, 0.0, 1.0) : 0;
    const QPointF q = a + d * t - p;
    return std::hypot(q.x(), q.y());
}

double distanceToPolyline(const QPointF& p, const std::vector<QPointF>& polyline)
{
    double best = HUGE_VAL;
    for (std::size_t i = 0; i + 1 < polyline.size(); ++i)
        best = std::min(best, distanceToSegment(p, polyline[i], polyline[i + 1]));
    return best;
}

TEST(DenseSeries, columnThinningKeepsEveryColumnsLowestAndHighestPoint)
{
    const auto points = spikes(1000, 0.05);
    const double width = 0.5;
    const auto thinned = decimatedByColumns(points, width);
    EXPECT_LT(thinned.size(), points.size() / 2);
    EXPECT_EQ(thinned.front(), points.front());
    EXPECT_EQ(thinned.back(), points.back());
    EXPECT_TRUE(std::is_sorted(thinned.begin(), thinned.end(),
                               [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); }));

    std::map<long, std::pair<double, double>> before;
    std::map<long, std::pair<double, double>> after;
    std::map<long, int> kept;
    const auto column = [&](const QPointF& p) { return long(std::floor((p.x() - points.front().x()) / width)); };
    for (const auto& p : points) {
        auto [it, added] = before.try_emplace(column(p), p.y(), p.y());
        it->second = {std::min(it->second.first, p.y()), std::max(it->second.second, p.y())};
    }
    for (const auto& p : thinned) {
        ASSERT_NE(std::find(points.begin(), points.end(), p), points.end()) << "not an input point";
        auto [it, added] = after.try_emplace(column(p), p.y(), p.y());
        it->second = {std::min(it->second.first, p.y()), std::max(it->second.second, p.y())};
        ++kept[column(p)];
    }
    EXPECT_EQ(after, before);
    for (const auto& [c, n] : kept)
        EXPECT_LE(n, 4) << "column " << c;

    // A series with a point every two columns comes back as it was.
    const auto sparse = spikes(50, 1.0);
    EXPECT_EQ(decimatedByColumns(sparse, width), sparse);
}

TEST(DenseSeries, theFinePolylineFollowsTheCurveThroughEveryPoint)
{
    const auto points = spikes(40, 3);
    const auto fine = flattenedCurve(points, Interpolation::monotone, 0.5);
    for (const auto& p : points)
        EXPECT_NE(std::find(fine.begin(), fine.end(), p), fine.end()) << p.x();
    for (std::size_t i = 1; i < fine.size(); ++i) {
        EXPECT_LE(fine[i].x() - fine[i - 1].x(), 0.5 + 1e-9);
        EXPECT_GE(fine[i].x(), fine[i - 1].x());
    }
    // A monotone curve stays within each day's band, so its polyline does too.
    for (const auto& q : fine) {
        const auto after = std::lower_bound(points.begin(), points.end(), q.x(),
                                            [](const QPointF& p, double x) { return p.x() < x; });
        if (after == points.begin() || after == points.end())
            continue;
        const double low = std::min(after->y(), (after - 1)->y());
        const double high = std::max(after->y(), (after - 1)->y());
        EXPECT_GE(q.y(), low - 1e-9);
        EXPECT_LE(q.y(), high + 1e-9);
    }
    EXPECT_EQ(flattenedCurve(points, Interpolation::linear, 0.5), points);
}

TEST(DenseSeries, theStrokeRegionCoversWhatARoundStrokeCovers)
{
    const auto line = spikes(60, 0.8);
    const double radius = 1.2;
    // Cut into strips as a chart draws it, each a little wider than its share.
    std::vector<QPainterPath> strips;
    for (double from = -10; from < 60; from += 6)
        strips.push_back(strokeRegion(line, radius, from - 0.5, from + 6.5, 0.5));
    const auto covered = [&](const QPointF& p) {
        return std::any_of(strips.begin(), strips.end(), [&](const QPainterPath& s) { return s.contains(p); });
    };
    int inside = 0;
    for (double x = -3; x < 52; x += 0.37)
        for (double y = 0; y < 125; y += 0.53) {
            const QPointF p(x, y);
            const double d = distanceToPolyline(p, line);
            if (d < radius - 0.05) {
                EXPECT_TRUE(covered(p)) << x << ", " << y;
                ++inside;
            } else if (d > radius + 0.05) {
                EXPECT_FALSE(covered(p)) << x << ", " << y;
            }
        }
    EXPECT_GT(inside, 1000);
    EXPECT_TRUE(strokeRegion({}, radius, 0, 10, 0.5).isEmpty());
    EXPECT_TRUE(strokeRegion(line, radius, 100, 110, 0.5).isEmpty());
}

TEST(DenseSeries, areaStripsAddUpToTheWholeArea)
{
    const auto line = spikes(60, 0.8);
    const double baseline = 120;
    QPainterPath whole;
    whole.moveTo(line.front().x(), baseline);
    for (const auto& p : line)
        whole.lineTo(p);
    whole.lineTo(line.back().x(), baseline);
    whole.closeSubpath();
    std::vector<QPainterPath> strips;
    strips.push_back(areaStrip(line, baseline, -HUGE_VAL, 6));
    for (double from = 6; from < 42; from += 6)
        strips.push_back(areaStrip(line, baseline, from, from + 6));
    strips.push_back(areaStrip(line, baseline, 42, HUGE_VAL));
    for (double x = -1; x < 49; x += 0.29)
        for (double y = 0; y < 121; y += 0.41) {
            const QPointF p(x, y);
            int count = 0;
            for (const auto& s : strips)
                count += s.contains(p) ? 1 : 0;
            if (std::fmod(x, 6) < 1e-6) // on a shared edge
                continue;
            EXPECT_EQ(count, whole.contains(p) ? 1 : 0) << x << ", " << y;
        }
}

} // namespace
} // namespace tarnwick::dashboard::chart
