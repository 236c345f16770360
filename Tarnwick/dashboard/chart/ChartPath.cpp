#include "dashboard/chart/ChartPath.h"

#include <algorithm>
#include <cmath>

namespace tarnwick::dashboard::chart {
namespace {

double sign(double v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Tangents of a monotone cubic (Steffen's method): at each inner point the smallest of the two
// neighbouring secant slopes and half their weighted mean, zero where the series turns.
std::vector<double> monotoneTangents(const std::vector<QPointF>& p)
{
    const std::size_t n = p.size();
    std::vector<double> secant(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const double h = p[i + 1].x() - p[i].x();
        secant[i] = h > 0 ? (p[i + 1].y() - p[i].y()) / h : 0;
    }
    std::vector<double> tangent(n, 0);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double h0 = p[i].x() - p[i - 1].x();
        const double h1 = p[i + 1].x() - p[i].x();
        const double s0 = secant[i - 1];
        const double s1 = secant[i];
        const double mean = h0 + h1 > 0 ? (s0 * h1 + s1 * h0) / (h0 + h1) : 0;
        tangent[i] = (sign(s0) + sign(s1)) * std::min({std::fabs(s0), std::fabs(s1), 0.5 * std::fabs(mean)});
    }
    // Ends: the one-sided parabola's slope, kept within the secant's monotone bounds.
    auto endTangent = [](double secantSlope, double inner) {
        const double t = (3 * secantSlope - inner) / 2;
        if (sign(t) != sign(secantSlope))
            return 0.0;
        return std::fabs(t) > 3 * std::fabs(secantSlope) ? 3 * secantSlope : t;
    };
    tangent[0] = n > 2 ? endTangent(secant[0], tangent[1]) : secant[0];
    tangent[n - 1] = n > 2 ? endTangent(secant[n - 2], tangent[n - 2]) : secant[n - 2];
    return tangent;
}

void appendMonotone(QPainterPath& path, const std::vector<QPointF>& p)
{
    const auto tangent = monotoneTangents(p);
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        const double dx = (p[i + 1].x() - p[i].x()) / 3;
        path.cubicTo(QPointF(p[i].x() + dx, p[i].y() + dx * tangent[i]),
                     QPointF(p[i + 1].x() - dx, p[i + 1].y() - dx * tangent[i + 1]), p[i + 1]);
    }
}

// Centripetal Catmull-Rom (alpha 0.5) as cubic Béziers; the ends repeat their end point.
void appendCatmullRom(QPainterPath& path, const std::vector<QPointF>& p)
{
    constexpr double alpha = 0.5;
    constexpr double epsilon = 1e-12;
    const std::size_t n = p.size();
    auto powered = [](const QPointF& a, const QPointF& b, double exponent) {
        const double d2 = (b.x() - a.x()) * (b.x() - a.x()) + (b.y() - a.y()) * (b.y() - a.y());
        return std::pow(d2, exponent / 2);
    };
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const QPointF& p0 = i == 0 ? p[i] : p[i - 1];
        const QPointF& p1 = p[i];
        const QPointF& p2 = p[i + 1];
        const QPointF& p3 = i + 2 < n ? p[i + 2] : p[i + 1];
        const double l01a = powered(p0, p1, alpha), l01_2a = powered(p0, p1, 2 * alpha);
        const double l12a = powered(p1, p2, alpha), l12_2a = powered(p1, p2, 2 * alpha);
        const double l23a = powered(p2, p3, alpha), l23_2a = powered(p2, p3, 2 * alpha);
        QPointF c1 = p1;
        QPointF c2 = p2;
        if (l01a > epsilon) {
            const double a = 2 * l01_2a + 3 * l01a * l12a + l12_2a;
            const double m = 3 * l01a * (l01a + l12a);
            c1 = (p1 * a - p0 * l12_2a + p2 * l01_2a) / m;
        }
        if (l23a > epsilon) {
            const double b = 2 * l23_2a + 3 * l23a * l12a + l12_2a;
            const double m = 3 * l23a * (l23a + l12a);
            c2 = (p2 * b + p1 * l23_2a - p3 * l12_2a) / m;
        }
        path.cubicTo(c1, c2, p2);
    }
}

void appendThrough(QPainterPath& path, const std::vector<QPointF>& points, Interpolation interpolation)
{
    if (points.size() < 2)
        return;
    switch (interpolation) {
    case Interpolation::linear:
        for (std::size_t i = 1; i < points.size(); ++i)
            path.lineTo(points[i]);
        break;
    case Interpolation::monotone:
        appendMonotone(path, points);
        break;
    case Interpolation::catmullRom:
        appendCatmullRom(path, points);
        break;
    }
}

} // namespace

std::vector<QPointF> simplifiedPolyline(const std::vector<QPointF>& points, double tolerance)
{
    const std::size_t n = points.size();
    if (n < 3)
        return points;
    std::vector<bool> keep(n, false);
    keep.front() = keep.back() = true;
    // Spans still to look at, without recursion.
    std::vector<std::pair<std::size_t, std::size_t>> spans{{0, n - 1}};
    while (!spans.empty()) {
        const auto [first, last] = spans.back();
        spans.pop_back();
        // The distance to the line through the span's ends is the cross product over the span's
        // length, the same for every point (or the distance to its first point, where its ends meet).
        const QPointF a = points[first];
        const QPointF d = points[last] - a;
        const double length = std::sqrt(d.x() * d.x() + d.y() * d.y());
        double farthest = -1;
        std::size_t index = first;
        for (std::size_t i = first + 1; i < last; ++i) {
            const QPointF p = points[i];
            const double measure = length == 0 ? (p.x() - a.x()) * (p.x() - a.x()) + (p.y() - a.y()) * (p.y() - a.y())
                                               : std::fabs(d.x() * (a.y() - p.y()) - d.y() * (a.x() - p.x()));
            if (measure > farthest) {
                farthest = measure;
                index = i;
            }
        }
        if (index != first)
            farthest = length == 0 ? std::sqrt(farthest) : farthest / length;
        if (index != first && !(farthest <= tolerance)) {
            keep[index] = true;
            spans.emplace_back(first, index);
            spans.emplace_back(index, last);
        }
    }
    std::vector<QPointF> result;
    for (std::size_t i = 0; i < n; ++i)
        if (keep[i])
            result.push_back(points[i]);
    return result;
}

QPainterPath linePath(const std::vector<QPointF>& points, Interpolation interpolation)
{
    QPainterPath path;
    if (points.empty())
        return path;
    path.moveTo(points.front());
    appendThrough(path, points, interpolation);
    return path;
}

QPainterPath areaPath(const std::vector<QPointF>& points, double baseline, Interpolation interpolation)
{
    QPainterPath path;
    if (points.empty())
        return path;
    path.moveTo(points.front().x(), baseline);
    path.lineTo(points.front());
    appendThrough(path, points, interpolation);
    path.lineTo(points.back().x(), baseline);
    path.closeSubpath();
    return path;
}

} // namespace tarnwick::dashboard::chart
