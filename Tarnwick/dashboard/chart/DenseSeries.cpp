#include "dashboard/chart/DenseSeries.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

namespace tarnwick::dashboard::chart {
namespace {

constexpr int maximumPiecesPerCurve = 512;

QPointF bezierAt(const QPointF& p0, const QPointF& c1, const QPointF& c2, const QPointF& p3, double t)
{
    const double u = 1 - t;
    return p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p3 * (t * t * t);
}

// What a region covers at one sample x: the run [top, bottom]; empty when top > bottom.
struct Span
{
    double top = HUGE_VAL;
    double bottom = -HUGE_VAL;

    void add(double from, double to)
    {
        top = std::min(top, from);
        bottom = std::max(bottom, to);
    }
};

// The x of sample k: samples lie evenly inside each pixel column.
double sampleX(std::size_t k)
{
    return (double(k) + 0.5) / samplesPerPixel;
}

// Each channel of a premultiplied pixel times a / 255, rounded.
std::uint32_t byteMul(std::uint32_t x, std::uint32_t a)
{
    std::uint32_t t = (x & 0xff00ff) * a;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return x | t;
}

// A premultiplied source pixel drawn over the target.
std::uint32_t sourceOver(std::uint32_t target, std::uint32_t source)
{
    return target == 0 ? source : source + byteMul(target, 255 - (source >> 24));
}

// The runs (samplesPerPixel per pixel column) drawn into the image with the paint. Per column,
// a row's coverage adds the parts of the runs that end in it and a count of the runs that pass
// through it whole (kept as differences, summed down the column).
void drawSpans(QImage& image, const std::vector<Span>& spans, const QImage& paint)
{
    const int width = image.width();
    const int height = image.height();
    const bool paintByRow = paint.width() == 1;
    if (paint.height() < height || (!paintByRow && paint.width() < width))
        return;
    std::vector<float> partial(std::size_t(height) + 1, 0);
    std::vector<float> through(std::size_t(height) + 2, 0);
    auto* pixels = reinterpret_cast<std::uint32_t*>(image.bits());
    const auto* paintPixels = reinterpret_cast<const std::uint32_t*>(paint.constBits());
    const std::size_t stride = std::size_t(image.bytesPerLine()) / 4;
    const std::size_t paintStride = std::size_t(paint.bytesPerLine()) / 4;
    const auto blend = [&](int column, int y, std::uint32_t alpha) {
        const std::uint32_t paintPixel = paintPixels[std::size_t(y) * paintStride + (paintByRow ? 0 : std::size_t(column))];
        const std::uint32_t source = alpha == 255 ? paintPixel : byteMul(paintPixel, alpha);
        std::uint32_t& target = pixels[std::size_t(y) * stride + std::size_t(column)];
        target = sourceOver(target, source);
    };
    // Per column, the rows every sample's run passes through whole: covered fully, with nothing to
    // add up. They are drawn afterwards along the image's rows, which a column crosses.
    std::vector<int> cores(std::size_t(width) * 2, 0);
    for (int column = 0; column < width; ++column) {
        int low = height;
        int high = -1;
        int coreBegin = 0;
        int coreEnd = height;
        for (int s = 0; s < samplesPerPixel; ++s) {
            const Span& span = spans[std::size_t(column) * samplesPerPixel + std::size_t(s)];
            const double top = std::clamp(span.top, 0.0, double(height));
            const double bottom = std::clamp(span.bottom, 0.0, double(height));
            if (!(top < bottom)) {
                coreEnd = 0;
                continue;
            }
            const int first = int(top);
            const int last = int(bottom);
            if (first == last) {
                partial[std::size_t(first)] += float(bottom - top);
            } else {
                partial[std::size_t(first)] += float(first + 1 - top);
                through[std::size_t(first) + 1] += 1;
                through[std::size_t(last)] -= 1;
                partial[std::size_t(last)] += float(bottom - last);
            }
            low = std::min(low, first);
            high = std::max(high, std::min(last, height - 1));
            coreBegin = std::max(coreBegin, first + 1);
            coreEnd = std::min(coreEnd, last);
        }
        float whole = 0;
        for (int y = low; y <= high; ++y) {
            whole += through[std::size_t(y)];
            const float coverage = (partial[std::size_t(y)] + whole) / samplesPerPixel;
            partial[std::size_t(y)] = 0;
            through[std::size_t(y)] = 0;
            if (y == coreBegin && coreBegin < coreEnd) {
                // No run begins or ends inside the core, so its counts stay as they are.
                cores[2 * std::size_t(column)] = coreBegin;
                cores[2 * std::size_t(column) + 1] = coreEnd;
                y = coreEnd - 1;
                continue;
            }
            const int alpha = std::clamp(int(coverage * 255 + 0.5f), 0, 255);
            if (alpha > 0)
                blend(column, y, std::uint32_t(alpha));
        }
        if (high >= 0) {
            through[std::size_t(high) + 1] = 0;
            partial[std::size_t(height)] = 0;
        }
    }
    // In blocks of columns a cache line wide, down the rows any of the block's cores cover.
    constexpr int block = 16;
    for (int first = 0; first < width; first += block) {
        const int end = std::min(width, first + block);
        int top = height;
        int bottom = 0;
        for (int column = first; column < end; ++column)
            if (cores[2 * std::size_t(column)] < cores[2 * std::size_t(column) + 1]) {
                top = std::min(top, cores[2 * std::size_t(column)]);
                bottom = std::max(bottom, cores[2 * std::size_t(column) + 1]);
            }
        for (int y = top; y < bottom; ++y) {
            std::uint32_t* row = pixels + std::size_t(y) * stride;
            const std::uint32_t* paintRow = paintPixels + std::size_t(y) * paintStride;
            for (int column = first; column < end; ++column) {
                if (y < cores[2 * std::size_t(column)] || y >= cores[2 * std::size_t(column) + 1])
                    continue;
                row[column] = sourceOver(row[column], paintRow[paintByRow ? 0 : column]);
            }
        }
    }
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

void drawArea(QImage& image, const std::vector<QPointF>& polyline, double baseline, const QImage& paint)
{
    if (polyline.size() < 2 || image.isNull())
        return;
    std::vector<Span> spans(std::size_t(image.width()) * samplesPerPixel);
    std::size_t segment = 0;
    for (std::size_t k = 0; k < spans.size(); ++k) {
        const double x = sampleX(k);
        if (x < polyline.front().x() || x > polyline.back().x())
            continue;
        while (segment + 2 < polyline.size() && polyline[segment + 1].x() < x)
            ++segment;
        const QPointF& a = polyline[segment];
        const QPointF& b = polyline[segment + 1];
        const double y = b.x() > a.x() ? a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x()) : b.y();
        spans[k] = {std::min(y, baseline), std::max(y, baseline)};
    }
    drawSpans(image, spans, paint);
}

void drawStroke(QImage& image, const std::vector<QPointF>& polyline, double radius, const QImage& paint)
{
    if (polyline.empty() || !(radius > 0) || image.isNull())
        return;
    std::vector<Span> spans(std::size_t(image.width()) * samplesPerPixel);
    // The samples whose x lies in [from, to].
    const auto samples = [&](double from, double to) {
        const double first = std::ceil(from * samplesPerPixel - 0.5);
        const double last = std::floor(to * samplesPerPixel - 0.5);
        const double count = double(spans.size());
        return std::pair{std::size_t(std::clamp(first, 0.0, count)), std::size_t(std::clamp(last + 1, 0.0, count))};
    };
    // The stroke is the union of a disc around every point and a band along every segment; as it
    // crosses each column in one run, a sample's run reaches from the highest to the lowest of them.
    // Where the line turns by less than a few degrees, the bands of the two segments leave out
    // only a sliver of the disc (under 0.001 of a pixel's height), so the disc is left out.
    constexpr double straightTurn = 0.998; // cosine of the turn
    const auto direction = [&](std::size_t i) {
        const QPointF d = polyline[i + 1] - polyline[i];
        const double length = std::sqrt(d.x() * d.x() + d.y() * d.y());
        return d.x() > 0 && length > 0 ? std::optional(d / length) : std::nullopt;
    };
    std::optional<QPointF> before;
    for (std::size_t i = 0; i < polyline.size(); ++i) {
        const QPointF& a = polyline[i];
        const std::optional<QPointF> after = i + 1 < polyline.size() ? direction(i) : std::nullopt;
        if (!before || !after || QPointF::dotProduct(*before, *after) < straightTurn) {
            const auto [first, end] = samples(a.x() - radius, a.x() + radius);
            for (std::size_t k = first; k < end; ++k) {
                const double dx = sampleX(k) - a.x();
                const double h = std::sqrt(std::max(0.0, radius * radius - dx * dx));
                spans[k].add(a.y() - h, a.y() + h);
            }
        }
        before = after;
        if (!after)
            continue; // the last point, or a vertical segment, which lies within its end discs' runs
        const QPointF d = polyline[i + 1] - a;
        const QPointF normal(-after->y() * radius, after->x() * radius);
        for (const QPointF& offset : {normal, -normal}) {
            const double x0 = a.x() + offset.x();
            const auto [from, to] = samples(x0, x0 + d.x());
            for (std::size_t k = from; k < to; ++k) {
                const double y = a.y() + offset.y() + (sampleX(k) - x0) / d.x() * d.y();
                spans[k].add(y, y);
            }
        }
    }
    drawSpans(image, spans, paint);
}

} // namespace tarnwick::dashboard::chart
