#include "dashboard/chart/ChartView.h"

#include "dashboard/chart/DenseSeries.h"
#include "dashboard/chart/PlacedLayout.h"
#include "design/QtConversion.h"
#include "ui/Identity.h"
#include "ui/Views.h"
#include "ui/paint/DisplayList.h"
#include "ui/paint/DisplayListDamage.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace tarnwick::dashboard::chart {
namespace {

constexpr double valueLabelGap = 6; // between a value label and the plot
constexpr double dateLabelGap = 4;  // between the plot and the date labels
constexpr double dateLabelInset = 2;
constexpr double dateLabelSpacing = 8;

design::FontDescription labelFont()
{
    return {.size = ChartGeometry::labelFontSize};
}

struct Extent
{
    double lowValue = std::numeric_limits<double>::infinity();
    double highValue = -std::numeric_limits<double>::infinity();
    platform::Date firstDate{std::numeric_limits<double>::infinity()};
    platform::Date lastDate{-std::numeric_limits<double>::infinity()};

    void addDate(platform::Date date)
    {
        if (!std::isfinite(date.sinceReference))
            return;
        firstDate = std::min(firstDate, date);
        lastDate = std::max(lastDate, date);
    }
    void add(const ChartPoint& point)
    {
        addDate(point.date);
        if (std::isfinite(point.value)) {
            lowValue = std::min(lowValue, point.value);
            highValue = std::max(highValue, point.value);
        }
    }
};

Extent extentOf(const std::vector<ChartMark>& marks)
{
    Extent extent;
    for (const auto& mark : marks) {
        if (const auto* area = std::get_if<AreaMark>(&mark))
            for (const auto& p : area->points)
                extent.add(p);
        else if (const auto* line = std::get_if<LineMark>(&mark))
            for (const auto& p : line->points)
                extent.add(p);
        else if (const auto* point = std::get_if<PointMark>(&mark))
            extent.add(point->point);
        else if (const auto* rule = std::get_if<RuleMark>(&mark))
            extent.addDate(rule->date);
    }
    return extent;
}

double textWidth(const QFontMetricsF& metrics, const std::string& text)
{
    return metrics.horizontalAdvance(QString::fromStdString(text));
}

// Plotted points as fractions of the plot frame (0 leading/top, 1 trailing/bottom), so that a
// path is built for whatever rectangle the mark view is given.
std::shared_ptr<const std::vector<QPointF>> unitPoints(const std::vector<ChartPoint>& points, const ChartGeometry& g)
{
    auto result = std::make_shared<std::vector<QPointF>>();
    result->reserve(points.size());
    const double w = std::max(g.plot.width(), 1e-9);
    const double h = std::max(g.plot.height(), 1e-9);
    for (const auto& p : points) {
        if (!std::isfinite(p.value) || !std::isfinite(p.date.sinceReference))
            continue;
        result->emplace_back((g.dates.position(p.date) - g.plot.left()) / w, (g.values.position(p.value) - g.plot.top()) / h);
    }
    return result;
}

// Straight segments are thinned to what shows: points within a quarter of a point of the line
// through their neighbours are left out (a long series then strokes many times faster).
constexpr double straightTolerance = 0.25;
constexpr std::size_t lineChunk = 128;

std::vector<QPointF> inRect(const std::vector<QPointF>& unit, const QRectF& rect, bool straight)
{
    std::vector<QPointF> points;
    points.reserve(unit.size());
    for (const auto& u : unit)
        points.emplace_back(rect.left() + u.x() * rect.width(), rect.top() + u.y() * rect.height());
    return straight ? simplifiedPolyline(points, straightTolerance) : points;
}

// A long smooth series (the daily worth over years) is rasterised straight into device pixels:
// thinned to a device pixel column, laid out as a polyline a device pixel fine, its area and line
// drawn as coverage runs. Consecutive such marks share one image. (Straight segments of a smooth
// total stay paths: the painter fills their few long edges faster than an image is made.)
constexpr std::size_t densePoints = 128;

// One dense mark: its plotted points and, for an area, its baseline (both as fractions of the
// plot), or, for a line, its stroke's radius in points.
struct DenseLayer
{
    std::shared_ptr<const std::vector<QPointF>> unit;
    Interpolation interpolation = Interpolation::monotone;
    ui::Paint paint;
    std::optional<double> baseline;
    double radius = 0;
};

// The paint's pixels over an image: one column when the paint changes only down the image (a flat
// colour or a top-to-bottom gradient), else the image's size. A gradient spans `rect`.
QImage paintPixels(const ui::Paint& paint, const QRectF& rect, const QTransform& toImage, const QSize& size)
{
    const auto* gradient = paint.gradient();
    const bool byRow = !gradient || (gradient->kind == ui::Gradient::Kind::linear && gradient->start.x == gradient->end.x);
    QImage pixels(byRow ? 1 : size.width(), size.height(), QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::transparent);
    QPainter painter(&pixels);
    // A column of rows is taken from the image's middle.
    const QTransform toPixels = toImage * QTransform::fromTranslate(byRow ? -double(size.width() / 2) : 0, 0);
    painter.setTransform(toPixels);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(toPixels.inverted().mapRect(QRectF(QPointF(-1, -1), QSizeF(pixels.size()) + QSizeF(2, 2))),
                     ui::brushFor(paint, rect));
    return pixels;
}

// Dense marks over a plot inset by `pad` from the frame the image is drawn in (the line's reach
// past the plot).
class DenseSeriesImage final : public ui::ImageSource
{
public:
    DenseSeriesImage(std::vector<DenseLayer> layers, double pad) : m_layers(std::move(layers)), m_pad(pad)
    {
        m_fingerprint = ui::mixIdentity(0x64656e7365ull, ui::bitsOf(pad));
        for (const auto& layer : m_layers) {
            std::uint64_t h = ui::hashPaint(m_fingerprint, layer.paint);
            h = ui::mixIdentity(h, std::uint64_t(layer.interpolation));
            h = ui::mixIdentity(h, layer.baseline ? ui::bitsOf(*layer.baseline) : 0x6e6f6e65ull);
            h = ui::mixIdentity(h, ui::bitsOf(layer.radius));
            for (const auto& u : *layer.unit)
                h = ui::mixIdentity(ui::mixIdentity(h, ui::bitsOf(u.x())), ui::bitsOf(u.y()));
            m_fingerprint = h;
        }
    }

    std::uint64_t fingerprint() const override { return m_fingerprint; }

    QImage image(const QRectF& frame, const QTransform& toImage, const QSize& size) const override
    {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        const QRectF plot = frame.adjusted(m_pad, m_pad, -m_pad, -m_pad);
        const double scale = std::sqrt(std::abs(toImage.determinant()));
        for (const auto& layer : m_layers) {
            std::vector<QPointF> points;
            points.reserve(layer.unit->size());
            for (const auto& u : *layer.unit)
                points.push_back(toImage.map(QPointF(plot.left() + u.x() * plot.width(), plot.top() + u.y() * plot.height())));
            const auto polyline = flattenedCurve(decimatedByColumns(points, 1), layer.interpolation, 1);
            const QImage paint = paintPixels(layer.paint, plot, toImage, size);
            if (layer.baseline)
                drawArea(image, polyline, toImage.map(QPointF(0, plot.top() + *layer.baseline * plot.height())).y(), paint);
            else
                drawStroke(image, polyline, layer.radius * scale, paint);
        }
        return image;
    }

private:
    std::vector<DenseLayer> m_layers;
    double m_pad;
    std::uint64_t m_fingerprint = 0;
};

double baselineOf(const ChartGeometry& g)
{
    const double h = std::max(g.plot.height(), 1e-9);
    return (g.values.position(std::clamp(0.0, g.values.domainLower, g.values.domainUpper)) - g.plot.top()) / h;
}

// The mark as a dense layer: a long monotone area, or a long monotone line in one opaque colour
// with round caps and no dashes (a smooth curve has no corners for the joins to shape).
std::optional<DenseLayer> denseLayer(const ChartMark& mark, const ChartGeometry& g)
{
    if (const auto* area = std::get_if<AreaMark>(&mark)) {
        if (area->interpolation != Interpolation::monotone || area->points.size() <= densePoints)
            return std::nullopt;
        auto unit = unitPoints(area->points, g);
        if (unit->size() <= densePoints)
            return std::nullopt;
        return DenseLayer{std::move(unit), area->interpolation, area->fill, baselineOf(g)};
    }
    if (const auto* line = std::get_if<LineMark>(&mark)) {
        const auto* color = line->stroke.color();
        if (line->interpolation != Interpolation::monotone || line->points.size() <= densePoints || !color ||
            color->alpha < 1 || line->style.cap != ui::StrokeStyle::Cap::round || !line->style.dash.empty() ||
            !(line->style.lineWidth > 0))
            return std::nullopt;
        auto unit = unitPoints(line->points, g);
        if (unit->size() <= densePoints)
            return std::nullopt;
        return DenseLayer{std::move(unit), line->interpolation, line->stroke, std::nullopt, line->style.lineWidth / 2};
    }
    return std::nullopt;
}

// The layers as one image over the plot, widened by the lines' reach.
std::pair<ui::View, PlacedLayout::Placement> denseImage(std::vector<DenseLayer> layers, const ChartGeometry& g)
{
    double pad = 1;
    for (const auto& layer : layers)
        pad = std::max(pad, std::ceil(layer.radius) + 1);
    const QRectF frame = g.plot.adjusted(-pad, -pad, pad, pad);
    return {ui::image(std::make_shared<DenseSeriesImage>(std::move(layers), pad)),
            {frame.topLeft(), ui::UnitPoint::topLeading, ui::ProposedSize::of(frame.size())}};
}

bool isEmpty(const ChartMark& mark)
{
    if (const auto* area = std::get_if<AreaMark>(&mark))
        return area->points.empty();
    if (const auto* line = std::get_if<LineMark>(&mark))
        return line->points.empty();
    return false;
}

ui::View markView(const ChartMark& mark, const ChartGeometry& g)
{
    if (const auto* area = std::get_if<AreaMark>(&mark)) {
        auto unit = unitPoints(area->points, g);
        const double baseline = baselineOf(g);
        auto interpolation = area->interpolation;
        return ui::Shape::path([unit, baseline, interpolation](const QRectF& rect) {
                   return areaPath(inRect(*unit, rect, interpolation == Interpolation::linear), rect.top() + baseline * rect.height(), interpolation);
               })
            .fill(area->fill);
    }
    if (const auto* line = std::get_if<LineMark>(&mark)) {
        const auto unit = unitPoints(line->points, g);
        const auto interpolation = line->interpolation;
        auto stroked = [&](std::shared_ptr<const std::vector<QPointF>> part) {
            return ui::Shape::path([part, interpolation](const QRectF& rect) {
                       return linePath(inRect(*part, rect, interpolation == Interpolation::linear), interpolation);
                   })
                .stroke(line->stroke, line->style);
        };
        // A long straight-segment line in an opaque colour with round caps is drawn in pieces that
        // share their end points: the caps cover the joins, and the painter strokes several short
        // paths faster than one long one.
        const auto* color = line->stroke.color();
        if (interpolation != Interpolation::linear || unit->size() <= 2 * lineChunk || !color || color->alpha < 1 ||
            line->style.cap != ui::StrokeStyle::Cap::round || !line->style.dash.empty())
            return stroked(unit);
        // Each piece is framed by its own points (and its stroke's reach), so that a change over one
        // part of the plot (a hover rule) repaints only the pieces there.
        const QSizeF plot = g.plot.size();
        const double pad = line->style.lineWidth;
        std::vector<ui::View> pieces;
        std::vector<PlacedLayout::Placement> placements;
        for (std::size_t first = 0; first + 1 < unit->size(); first += lineChunk) {
            const std::size_t end = std::min(unit->size(), first + lineChunk + 1);
            auto part = std::make_shared<const std::vector<QPointF>>(unit->begin() + long(first), unit->begin() + long(end));
            QRectF frame;
            for (const auto& u : *part)
                frame |= QRectF(u.x() * plot.width(), u.y() * plot.height(), 0, 0).adjusted(-pad, -pad, pad, pad);
            pieces.push_back(ui::Shape::path([part, offset = frame.topLeft(), plot](const QRectF& rect) {
                                 return linePath(inRect(*part, QRectF(rect.topLeft() - offset, plot), true),
                                                 Interpolation::linear);
                             })
                                 .stroke(line->stroke, line->style));
            placements.push_back({frame.topLeft(), ui::UnitPoint::topLeading, ui::ProposedSize::of(frame.size())});
        }
        return ui::layout(std::make_shared<PlacedLayout>(std::move(placements), plot), std::move(pieces));
    }
    if (const auto* rule = std::get_if<RuleMark>(&mark)) {
        const double x = (g.dates.position(rule->date) - g.plot.left()) / std::max(g.plot.width(), 1e-9);
        return ui::Shape::path([x](const QRectF& rect) {
                   QPainterPath path;
                   const double at = rect.left() + x * rect.width();
                   path.moveTo(at, rect.top());
                   path.lineTo(at, rect.bottom());
                   return path;
               })
            .stroke(rule->stroke, rule->style);
    }
    const auto& point = std::get<PointMark>(mark);
    auto unit = unitPoints({point.point}, g);
    const double radius = std::sqrt(std::max(point.symbolSize, 0.0) / M_PI);
    return ui::Shape::path([unit, radius](const QRectF& rect) {
               QPainterPath path;
               for (const auto& p : inRect(*unit, rect, false))
                   path.addEllipse(p, radius, radius);
               return path;
           })
        .fill(point.fill);
}

ui::View gridLine(const GridLines& grid)
{
    return ui::Shape::path([](const QRectF& rect) {
               QPainterPath path;
               path.moveTo(rect.left(), rect.center().y());
               path.lineTo(rect.right(), rect.center().y());
               return path;
           })
        .stroke(grid.paint, grid.style);
}

} // namespace

std::optional<platform::Date> ChartGeometry::date(double xFromPlotLeading) const
{
    if (!hasDates || !std::isfinite(xFromPlotLeading) || xFromPlotLeading < 0 || xFromPlotLeading > plot.width())
        return std::nullopt;
    return dates.date(plot.left() + xFromPlotLeading);
}

ChartGeometry chartGeometry(const ChartContent& content, QSizeF size)
{
    ChartGeometry g;
    const Extent extent = extentOf(content.marks);
    const QFontMetricsF metrics(design::toQFont(labelFont()));
    const double labelHeight = metrics.height();

    // Values: the given domain, or zero (or below) up to the next round value above the data.
    double low = 0;
    double high = 1;
    if (content.valueDomain) {
        low = content.valueDomain->first;
        high = content.valueDomain->second;
    } else if (std::isfinite(extent.highValue)) {
        low = std::min(0.0, extent.lowValue);
        high = extent.highValue > low ? niceUpperBound(low, extent.highValue, content.valueAxis.desiredCount) : low + 1;
    }
    if (content.valueAxis.visible) {
        g.valueTicks = valueTicks(low, high, content.valueAxis.desiredCount);
        for (double v : g.valueTicks)
            g.valueLabels.push_back(content.valueAxis.label ? content.valueAxis.label(v) : compactMoneyAxisLabel(v));
    }
    double labelWidth = 0;
    for (const auto& label : g.valueLabels)
        labelWidth = std::max(labelWidth, textWidth(metrics, label));

    // Dates: first to last, widened by half a day either side around a single day.
    g.hasDates = extent.firstDate.sinceReference <= extent.lastDate.sinceReference;
    platform::Date first = g.hasDates ? extent.firstDate : platform::Date{0};
    platform::Date last = g.hasDates ? extent.lastDate : platform::Date{86400};
    if (!(last > first)) {
        first = first.adding(-43200);
        last = last.adding(43200);
    }

    const double left = content.valueAxis.visible ? std::ceil(labelWidth) + valueLabelGap : 0;
    const double top = content.valueAxis.visible ? std::ceil(labelHeight / 2) : 1;
    const double bottom = content.dateAxis.visible ? std::ceil(labelHeight) + dateLabelGap : 1;
    const double right = 2;
    g.plot = QRectF(left, top, std::max(size.width() - left - right, 1.0), std::max(size.height() - top - bottom, 1.0));
    g.dates = {first, last, g.plot.left(), g.plot.right()};
    g.values = {low, high, g.plot.bottom(), g.plot.top()};

    if (content.dateAxis.visible && g.hasDates) {
        // Labels start just after their mark; one that would run past the chart or into the one
        // before it is left out.
        double end = -std::numeric_limits<double>::infinity();
        for (auto& tick : dateTicks(first, last, content.dateAxis.desiredCount)) {
            const double x = g.dates.position(tick.date) + dateLabelInset;
            const double w = textWidth(metrics, tick.label);
            if (x < end + dateLabelSpacing || x + w > size.width())
                continue;
            end = x + w;
            g.dateTicks.push_back(std::move(tick));
        }
    }
    return g;
}

ui::View chartView(ChartContent content, std::function<ui::View(const ChartGeometry&)> overlay)
{
    return chartView(std::make_shared<ChartGeometryCache>(std::make_shared<const ChartContent>(std::move(content))),
                     std::move(overlay));
}

ui::View chartView(std::shared_ptr<ChartGeometryCache> chart, std::function<ui::View(const ChartGeometry&)> overlay)
{
    return ui::geometryReader([chart = std::move(chart), overlay = std::move(overlay)](const ui::GeometryProxy& proxy) {
        const auto& content = chart->content();
        const ChartGeometry g = chart->at(proxy.size);
        std::vector<ui::View> children;
        std::vector<PlacedLayout::Placement> placements;
        auto add = [&](ui::View view, PlacedLayout::Placement placement) {
            children.push_back(std::move(view));
            placements.push_back(placement);
        };
        const ui::ProposedSize plotSize = ui::ProposedSize::of(g.plot.size());

        if (content.valueAxis.grid)
            for (double v : g.valueTicks) {
                const double y = g.values.position(v);
                add(gridLine(*content.valueAxis.grid).allowsHitTesting(false),
                    {{g.plot.left(), y}, ui::UnitPoint::leading, {g.plot.width(), 2.0}});
            }
        std::vector<DenseLayer> dense;
        const auto addDense = [&] {
            if (dense.empty())
                return;
            auto [view, placement] = denseImage(std::exchange(dense, {}), g);
            add(std::move(view).allowsHitTesting(false), placement);
        };
        for (const auto& mark : content.marks) {
            if (auto layer = denseLayer(mark, g)) {
                dense.push_back(std::move(*layer));
                continue;
            }
            addDense();
            if (!isEmpty(mark))
                add(markView(mark, g).allowsHitTesting(false), {g.plot.topLeft(), ui::UnitPoint::topLeading, plotSize});
        }
        addDense();
        for (std::size_t i = 0; i < g.valueLabels.size(); ++i)
            add(ui::text(g.valueLabels[i])
                    .font(labelFont())
                    .monospacedDigit()
                    .foreground(content.valueAxis.labelPaint)
                    .lineLimit(1)
                    .fixedSize(),
                {{g.plot.left() - valueLabelGap, g.values.position(g.valueTicks[i])}, ui::UnitPoint::trailing, {}});
        for (const auto& tick : g.dateTicks)
            add(ui::text(tick.label).font(labelFont()).foreground(content.dateAxis.labelPaint).lineLimit(1).fixedSize(),
                {{g.dates.position(tick.date) + dateLabelInset, g.plot.bottom() + dateLabelGap}, ui::UnitPoint::topLeading, {}});
        if (overlay)
            add(overlay(g), {{0, 0}, ui::UnitPoint::topLeading, ui::ProposedSize::of(proxy.size)});
        return ui::layout(std::make_shared<PlacedLayout>(std::move(placements), proxy.size), std::move(children));
    });
}

} // namespace tarnwick::dashboard::chart

namespace tarnwick::dashboard::chart {

const ChartGeometry& ChartGeometryCache::at(QSizeF size)
{
    if (!m_geometry || size != m_size) {
        m_geometry = chartGeometry(*m_content, size);
        m_size = size;
    }
    return *m_geometry;
}

ui::View chartMarksLayer(std::shared_ptr<ChartGeometryCache> base, std::vector<ChartMark> marks,
                         std::function<ui::View(const ChartGeometry&)> overlay)
{
    auto shared = std::make_shared<const std::vector<ChartMark>>(std::move(marks));
    return ui::geometryReader([base = std::move(base), shared, overlay = std::move(overlay)](const ui::GeometryProxy& proxy) {
        const ChartGeometry g = base->at(proxy.size);
        std::vector<ui::View> children;
        std::vector<PlacedLayout::Placement> placements;
        auto add = [&](ui::View view, PlacedLayout::Placement placement) {
            children.push_back(std::move(view));
            placements.push_back(placement);
        };
        // A rule or dot whose date or value lies outside the scales (a day of another period) is
        // not drawn: nothing leaves the plot.
        const auto inPlot = [&](double x, std::optional<double> y) {
            return std::isfinite(x) && x >= g.plot.left() - 0.5 && x <= g.plot.right() + 0.5 &&
                   (!y || (std::isfinite(*y) && *y >= g.plot.top() - 0.5 && *y <= g.plot.bottom() + 0.5));
        };
        for (const auto& mark : *shared) {
            if (const auto* rule = std::get_if<RuleMark>(&mark)) {
                if (!inPlot(g.dates.position(rule->date), std::nullopt))
                    continue;
                const double width = rule->style.lineWidth + 2;
                add(ui::Shape::path([](const QRectF& rect) {
                        QPainterPath path;
                        path.moveTo(rect.center().x(), rect.top());
                        path.lineTo(rect.center().x(), rect.bottom());
                        return path;
                    })
                        .stroke(rule->stroke, rule->style)
                        .allowsHitTesting(false),
                    {{g.dates.position(rule->date), g.plot.top()}, ui::UnitPoint::top, {width, g.plot.height()}});
            } else if (const auto* point = std::get_if<PointMark>(&mark)) {
                if (!std::isfinite(point->point.value) || !std::isfinite(point->point.date.sinceReference) ||
                    !inPlot(g.dates.position(point->point.date), g.values.position(point->point.value)))
                    continue;
                const double radius = std::sqrt(std::max(point->symbolSize, 0.0) / M_PI);
                add(ui::Shape::path([radius](const QRectF& rect) {
                        QPainterPath path;
                        path.addEllipse(rect.center(), radius, radius);
                        return path;
                    })
                        .fill(point->fill)
                        .allowsHitTesting(false),
                    {{g.dates.position(point->point.date), g.values.position(point->point.value)}, ui::UnitPoint::center,
                     {2 * radius + 2, 2 * radius + 2}});
            } else if (auto layer = denseLayer(mark, g)) {
                auto [view, placement] = denseImage({std::move(*layer)}, g);
                add(std::move(view).allowsHitTesting(false), placement);
            } else if (!isEmpty(mark)) {
                add(markView(mark, g).allowsHitTesting(false),
                    {g.plot.topLeft(), ui::UnitPoint::topLeading, ui::ProposedSize::of(g.plot.size())});
            }
        }
        if (overlay)
            add(overlay(g), {{0, 0}, ui::UnitPoint::topLeading, ui::ProposedSize::of(proxy.size)});
        return ui::layout(std::make_shared<PlacedLayout>(std::move(placements), proxy.size), std::move(children));
    });
}

} // namespace tarnwick::dashboard::chart
