// Long series rasterised directly: column thinning keeps what a column shows, the fine polyline
// follows the curve, and the rasterised area and stroke cover what they should, in the paint of
// their row, over what the image holds.
#include "dashboard/chart/DenseSeries.h"

#include <gtest/gtest.h>

#include <QImage>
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

// A paint that is the same colour in every row: opaque white, so a pixel's alpha is its coverage.
QImage white(int height)
{
    QImage paint(1, height, QImage::Format_ARGB32_Premultiplied);
    paint.fill(Qt::white);
    return paint;
}

QImage transparent(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The share of the pixel square [x, x + 1] × [y, y + 1] that the predicate covers, from a fine grid.
template <class Covers> double coverageOf(int x, int y, Covers covers)
{
    constexpr int n = 16;
    int inside = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            inside += covers(x + (i + 0.5) / n, y + (j + 0.5) / n) ? 1 : 0;
    return double(inside) / (n * n);
}

double heightAt(const std::vector<QPointF>& polyline, double x)
{
    for (std::size_t i = 0; i + 1 < polyline.size(); ++i)
        if (x <= polyline[i + 1].x())
            return polyline[i].y() + (polyline[i + 1].y() - polyline[i].y()) * (x - polyline[i].x()) /
                                         (polyline[i + 1].x() - polyline[i].x());
    return polyline.back().y();
}

TEST(DenseSeries, aRasterisedAreaCoversThePixelsUnderTheCurve)
{
    // A steep rise, a flat top, a fall below the baseline's other side and a gentle slope, none
    // on whole pixels.
    const std::vector<QPointF> line{{1.3, 12.6}, {3.7, 2.2}, {6.5, 2.2}, {9.1, 17.4}, {14.6, 15.3}};
    const double baseline = 14.5;
    QImage image = transparent(16, 20);
    drawArea(image, line, baseline, white(20));
    double drawn = 0;
    double exact = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double expected = coverageOf(x, y, [&](double px, double py) {
                if (px < line.front().x() || px > line.back().x())
                    return false;
                const double h = heightAt(line, px);
                return py >= std::min(h, baseline) && py <= std::max(h, baseline);
            });
            const int alpha = qAlpha(image.pixel(x, y));
            // Exact down a column, sampled eight times across it: an edge pixel is off by at most
            // an eighth of a steep edge's share.
            EXPECT_NEAR(alpha / 255.0, expected, 0.07) << x << ", " << y;
            if (expected == 0)
                EXPECT_EQ(alpha, 0) << x << ", " << y;
            if (expected == 1)
                EXPECT_EQ(alpha, 255) << x << ", " << y;
            drawn += alpha / 255.0;
            exact += expected;
        }
    EXPECT_NEAR(drawn, exact, 0.5);
}

TEST(DenseSeries, aRasterisedStrokeCoversWhatARoundStrokeCovers)
{
    const auto line = spikes(40, 1.1);
    const double radius = 2;
    QImage image = transparent(50, 130);
    drawStroke(image, line, radius, white(130));
    double drawn = 0;
    double expected = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double d = distanceToPolyline(QPointF(x + 0.5, y + 0.5), line);
            const int alpha = qAlpha(image.pixel(x, y));
            if (d < radius - 0.75) {
                EXPECT_EQ(alpha, 255) << x << ", " << y;
            } else if (d > radius + 0.75) {
                EXPECT_EQ(alpha, 0) << x << ", " << y;
            } else {
                const double share = coverageOf(x, y, [&](double px, double py) {
                    return distanceToPolyline(QPointF(px, py), line) <= radius;
                });
                EXPECT_NEAR(alpha / 255.0, share, 0.08) << x << ", " << y;
                drawn += alpha / 255.0;
                expected += share;
            }
        }
    EXPECT_NEAR(drawn / expected, 1, 0.01);

    QImage nothing = transparent(50, 130);
    drawStroke(nothing, {}, radius, white(130));
    drawStroke(nothing, {{100, 10}, {120, 20}}, radius, white(130)); // past the image's right edge
    EXPECT_EQ(nothing, transparent(50, 130));
}

TEST(DenseSeries, rasterisedRegionsTakeThePaintOfTheirRowAndDrawOverWhatIsThere)
{
    // Rows of the paint in steps of colour and opacity; a band across the whole image, over an
    // opaque background.
    QImage paint(1, 8, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 8; ++y)
        paint.setPixel(0, y, qPremultiply(qRgba(200, 40 * y % 256, 90, 255 - 30 * y)));
    QImage image(6, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgb(10, 20, 30));
    const QImage before = image;
    drawArea(image, {{0, 1}, {6, 1}}, 6.5, paint);
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(image.pixel(x, 0), before.pixel(x, 0));
        EXPECT_EQ(image.pixel(x, 7), before.pixel(x, 7));
        for (int y = 1; y < 6; ++y) {
            // Source over: the paint, then what shows through it.
            const QRgb p = paint.pixel(0, y);
            const QRgb b = before.pixel(x, y);
            const int rest = 255 - qAlpha(p);
            EXPECT_NEAR(qRed(image.pixel(x, y)), qRed(p) + qRed(b) * rest / 255.0, 1) << x << ", " << y;
            EXPECT_NEAR(qGreen(image.pixel(x, y)), qGreen(p) + qGreen(b) * rest / 255.0, 1) << x << ", " << y;
            EXPECT_EQ(qAlpha(image.pixel(x, y)), 255);
        }
        // Half of the last row: half of the paint over the background.
        const QRgb p = paint.pixel(0, 6);
        EXPECT_NEAR(qRed(image.pixel(x, 6)), qRed(p) / 2.0 + 10 * (1 - qAlpha(p) / 510.0), 1.5);
    }
}

} // namespace
} // namespace tarnwick::dashboard::chart
