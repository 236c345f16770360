#include "dashboard/chart/DenseSeries.h"

#include <algorithm>
#include <cmath>

namespace tarnwick::dashboard::chart {
namespace {

constexpr int maximumPiecesPerCurve = 512;

QPointF bezierAt(const QPointF& p0, const QPointF& c1, const QPointF& c2, const QPointF& p3, double t)
{
    const double u = 1 - t;
    return p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p3 * (t * t * t);
}

// The height of the polyline at x, which lies within its x range.
double heightAt(const std::vector<QPointF>& polyline, double x)
{
    const auto after = std::lower_bound(polyline.begin(), polyline.end(), x,
                                        [](const QPointF& p, double value) { return p.x() < value; });
    if (after == polyline.begin())
        return polyline.front().y();
    if (after == polyline.end())
        return polyline.back().y();
    const QPointF& a = *(after - 1);
    const QPointF& b = *after;
    return b.x() > a.x() ? a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x()) : b.y();
}

} // namespace

std::vector<QPointF> decimatedByColumns(const std::vector<QPointF>& points, double columnWidth)
{
    if (points.size() < 5 || !(columnWidth > 0))
        return points;
    std::vector<QPointF> result;
    result.reserve(points.size());
    const double origin = points.front().x();
    std::size_t first = 0;
    while (first < points.size()) {
        const double column = std::floor((points[first].x() - origin) / columnWidth);
        std::size_t end = first + 1;
        while (end < points.size() && std::floor((points[end].x() - origin) / columnWidth) == column)
            ++end;
        if (end - first <= 4) {
            result.insert(result.end(), points.begin() + long(first), points.begin() + long(end));
        } else {
            std::size_t low = first;
            std::size_t high = first;
            for (std::size_t i = first; i < end; ++i) {
                if (points[i].y() < points[low].y())
                    low = i;
                if (points[i].y() > points[high].y())
                    high = i;
            }
            std::size_t kept[] = {first, low, high, end - 1};
            std::sort(std::begin(kept), std::end(kept));
            for (std::size_t i = 0; i < 4; ++i)
                if (i == 0 || kept[i] != kept[i - 1])
                    result.push_back(points[kept[i]]);
        }
        first = end;
    }
    return result;
}

std::vector<QPointF> flattenedCurve(const std::vector<QPointF>& points, Interpolation interpolation, double step)
{
    if (interpolation == Interpolation::linear || points.size() < 2 || !(step > 0))
        return points;
    const QPainterPath path = linePath(points, interpolation);
    std::vector<QPointF> result;
    result.reserve(points.size() * 2);
    for (int i = 0; i < path.elementCount(); ++i) {
        const auto e = path.elementAt(i);
        if (e.type != QPainterPath::CurveToElement || i + 2 >= path.elementCount() || result.empty()) {
            result.emplace_back(e.x, e.y);
            continue;
        }
        const QPointF p0 = result.back();
        const QPointF c1(e.x, e.y);
        const QPointF c2(path.elementAt(i + 1).x, path.elementAt(i + 1).y);
        const QPointF p3(path.elementAt(i + 2).x, path.elementAt(i + 2).y);
        // The curve lies within the x range of its control points.
        const double reach = std::max({p0.x(), c1.x(), c2.x(), p3.x()}) - std::min({p0.x(), c1.x(), c2.x(), p3.x()});
        const int pieces = std::clamp(int(std::ceil(reach / step)), 1, maximumPiecesPerCurve);
        for (int k = 1; k < pieces; ++k)
            result.push_back(bezierAt(p0, c1, c2, p3, double(k) / pieces));
        result.push_back(p3);
        i += 2;
    }
    return result;
}

QPainterPath strokeRegion(const std::vector<QPointF>& polyline, double radius, double from, double to, double step)
{
    QPainterPath region;
    if (polyline.empty() || !(radius > 0) || !(step > 0))
        return region;
    const double start = std::max(from, polyline.front().x() - radius);
    const double end = std::min(to, polyline.back().x() + radius);
    if (!(start <= end))
        return region;
    const auto byX = [](const QPointF& p, double value) { return p.x() < value; };
    // The points whose round ends or segments reach the range: from the last one before it.
    std::size_t first = std::size_t(std::lower_bound(polyline.begin(), polyline.end(), start - radius, byX) -
                                    polyline.begin());
    first = first > 0 ? first - 1 : 0;
    const std::size_t last =
        std::min(polyline.size() - 1,
                 std::size_t(std::lower_bound(polyline.begin(), polyline.end(), end + radius, byX) - polyline.begin()));
    // Each segment's normal scaled to the radius: its two sides lie that far out.
    std::vector<QPointF> normals(last - first + 1);
    for (std::size_t i = first; i < last; ++i) {
        const QPointF d = polyline[i + 1] - polyline[i];
        const double length = std::sqrt(d.x() * d.x() + d.y() * d.y());
        if (length > 0)
            normals[i - first] = QPointF(-d.y() / length * radius, d.x() / length * radius);
    }

    // The stroke's upper and lower edge at x (screen coordinates: the upper one has the smaller y),
    // from the round ends of the points and the sides of the segments that reach it.
    struct Edges
    {
        double x = 0;
        double upper = HUGE_VAL;
        double lower = -HUGE_VAL;
        bool covered() const { return upper <= lower; }
    };
    std::size_t near = first;
    const auto edgesAt = [&](double x) {
        Edges e{x};
        while (near > first && polyline[near].x() >= x - radius)
            --near;
        while (near < last && polyline[near + 1].x() < x - radius)
            ++near;
        for (std::size_t i = near; i <= last && polyline[i].x() <= x + radius; ++i) {
            const QPointF& a = polyline[i];
            if (const double dx = x - a.x(); std::fabs(dx) <= radius * (1 + 1e-9)) {
                const double h = std::sqrt(std::max(0.0, radius * radius - dx * dx));
                e.upper = std::min(e.upper, a.y() - h);
                e.lower = std::max(e.lower, a.y() + h);
            }
            if (i == last)
                break;
            const QPointF d = polyline[i + 1] - a;
            const QPointF& normal = normals[i - first];
            for (const QPointF& offset : {normal, -normal}) {
                const double x0 = a.x() + offset.x();
                const double x1 = x0 + d.x();
                if (x1 > x0 && x >= x0 && x <= x1) {
                    const double y = a.y() + offset.y() + (x - x0) / d.x() * d.y();
                    e.upper = std::min(e.upper, y);
                    e.lower = std::max(e.lower, y);
                }
            }
        }
        return e;
    };

    // Samples every step and at every point; where two sides meet in a notch between samples
    // (the edge bends away from the straight line between them) the interval is halved until the
    // bend is within a sixteenth of the step, so no notch is filled in that a pixel would show.
    constexpr double bendTolerance = 0.05;
    constexpr int maximumHalvings = 4;
    std::vector<double> xs;
    xs.reserve(std::size_t((end - start) / step) + (last - first) + 2);
    for (double x = start; x < end; x += step)
        xs.push_back(x);
    xs.push_back(end);
    for (std::size_t i = first; i <= last; ++i)
        if (polyline[i].x() > start && polyline[i].x() < end)
            xs.push_back(polyline[i].x());
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end(), [](double a, double b) { return b - a < 1e-6; }), xs.end());

    std::vector<Edges> samples;
    samples.reserve(xs.size() * 2);
    const auto refine = [&](const Edges& a, const Edges& b, int depth, const auto& self) -> void {
        if (depth == 0 || (!a.covered() && !b.covered()))
            return;
        const Edges middle = edgesAt((a.x + b.x) / 2);
        // Where the stroke begins or ends between two samples, its end is looked for the same way.
        if (a.covered() && b.covered() && middle.covered() &&
            std::fabs(middle.upper - (a.upper + b.upper) / 2) <= bendTolerance &&
            std::fabs(middle.lower - (a.lower + b.lower) / 2) <= bendTolerance)
            return;
        self(a, middle, depth - 1, self);
        samples.push_back(middle);
        self(middle, b, depth - 1, self);
    };
    for (double x : xs) {
        const Edges e = edgesAt(x);
        if (!samples.empty())
            refine(Edges(samples.back()), e, maximumHalvings, refine);
        samples.push_back(e);
    }
    std::erase_if(samples, [](const Edges& e) { return !e.covered(); });
    if (samples.empty())
        return region;
    region.moveTo(samples.front().x, samples.front().upper);
    for (std::size_t k = 1; k < samples.size(); ++k)
        region.lineTo(samples[k].x, samples[k].upper);
    for (auto it = samples.rbegin(); it != samples.rend(); ++it)
        region.lineTo(it->x, it->lower);
    region.closeSubpath();
    return region;
}

QPainterPath areaStrip(const std::vector<QPointF>& polyline, double baseline, double from, double to)
{
    QPainterPath strip;
    if (polyline.empty())
        return strip;
    const double start = std::max(from, polyline.front().x());
    const double end = std::min(to, polyline.back().x());
    if (!(start < end))
        return strip;
    strip.moveTo(start, baseline);
    strip.lineTo(start, heightAt(polyline, start));
    auto it = std::upper_bound(polyline.begin(), polyline.end(), start,
                               [](double value, const QPointF& p) { return value < p.x(); });
    for (; it != polyline.end() && it->x() < end; ++it)
        strip.lineTo(*it);
    strip.lineTo(end, heightAt(polyline, end));
    strip.lineTo(end, baseline);
    strip.closeSubpath();
    return strip;
}

} // namespace tarnwick::dashboard::chart
