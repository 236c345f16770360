#include "dashboard/chart/ChartView.h"

#include "design/QtConversion.h"
#include "dashboard/chart/DenseSeries.h"
#include "dashboard/chart/PlacedLayout.h"
#include "ui/Views.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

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

// A long smooth series (the daily worth over years) is drawn in strips: thinned to two device
// pixel columns a point at scale 2, laid out as a fine polyline, each strip filled on its own.
constexpr std::size_t densePoints = 128;
constexpr double denseColumn = 0.5;
constexpr double flatteningStep = 0.5;
constexpr double sampleStep = 0.5; // of the line's edges: a device pixel at scale 2
constexpr double stripWidth = 6;
constexpr double stripOverlap = 0.5; // opaque line strips overlap, so no seam shows between them

// The polyline of a dense mark in the rectangle it was last drawn in, made again for another one.
class DensePolyline
{
public:
    DensePolyline(std::shared_ptr<const std::vector<QPointF>> unit, Interpolation interpolation)
        : m_unit(std::move(unit)), m_interpolation(interpolation)
    {
    }
    const std::vector<QPointF>& in(const QRectF& rect)
    {
        if (!m_made || rect != m_rect) {
            m_polyline = flattenedCurve(decimatedByColumns(inRect(*m_unit, rect, false), denseColumn), m_interpolation,
                                        flatteningStep);
            m_rect = rect;
            m_made = true;
        }
        return m_polyline;
    }

private:
    std::shared_ptr<const std::vector<QPointF>> m_unit;
    Interpolation m_interpolation;
    QRectF m_rect;
    bool m_made = false;
    std::vector<QPointF> m_polyline;
};

// A strip's path for the rectangle it was last drawn in (the painter asks again for each frame).
class StripPath
{
public:
    template <class Make> const QPainterPath& in(const QRectF& rect, Make&& make)
    {
        if (!m_made || rect != m_rect) {
            m_path = make();
            m_rect = rect;
            m_made = true;
        }
        return m_path;
    }

private:
    QRectF m_rect;
    bool m_made = false;
    QPainterPath m_path;
};

// The strips [left + i·width, left + (i + 1)·width], the first and last open towards their side.
std::pair<double, double> stripBounds(const QRectF& rect, std::size_t index, std::size_t count)
{
    const double from = index == 0 ? -HUGE_VAL : rect.left() + double(index) * stripWidth;
    const double to = index + 1 == count ? HUGE_VAL : rect.left() + double(index + 1) * stripWidth;
    return {from, to};
}

std::size_t stripCount(const ChartGeometry& g)
{
    return std::max<std::size_t>(1, std::size_t(std::ceil(g.plot.width() / stripWidth)));
}

// The plot's strips filled with the paint, each strip's path made by `make(polyline, rect, from, to)`.
template <class Make>
ui::View denseStrips(std::shared_ptr<DensePolyline> polyline, const ui::Paint& paint, const ChartGeometry& g, Make make)
{
    const std::size_t count = stripCount(g);
    std::vector<ui::View> strips;
    strips.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        strips.push_back(
            ui::Shape::path([polyline, make, i, count, kept = std::make_shared<StripPath>()](const QRectF& rect) {
                return kept->in(rect, [&] {
                    const auto [from, to] = stripBounds(rect, i, count);
                    return make(polyline->in(rect), rect, from, to);
                });
            }).fill(paint));
    return ui::zstack(std::move(strips));
}

ui::View denseArea(std::shared_ptr<const std::vector<QPointF>> unit, double baseline, const AreaMark& area,
                   const ChartGeometry& g)
{
    return denseStrips(std::make_shared<DensePolyline>(std::move(unit), area.interpolation), area.fill, g,
                       [baseline](const std::vector<QPointF>& points, const QRectF& rect, double from, double to) {
                           return areaStrip(points, rect.top() + baseline * rect.height(), from, to);
                       });
}

ui::View denseLine(std::shared_ptr<const std::vector<QPointF>> unit, const LineMark& line, const ChartGeometry& g)
{
    return denseStrips(std::make_shared<DensePolyline>(std::move(unit), line.interpolation), line.stroke, g,
                       [radius = line.style.lineWidth / 2](const std::vector<QPointF>& points, const QRectF&,
                                                           double from, double to) {
                           return strokeRegion(points, radius, from - stripOverlap, to + stripOverlap, sampleStep);
                       });
}

// Whether a line is drawn the same as the region its stroke covers: a smooth curve (no corners
// for the joins to shape) in one opaque colour with round caps and no dashes.
bool fillsAsRegion(const LineMark& line, std::size_t count)
{
    const auto* color = line.stroke.color();
    return count > densePoints && line.interpolation == Interpolation::monotone && color && color->alpha >= 1 &&
           line.style.cap == ui::StrokeStyle::Cap::round && line.style.dash.empty() && line.style.lineWidth > 0;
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
        const double h = std::max(g.plot.height(), 1e-9);
        const double baseline = (g.values.position(std::clamp(0.0, g.values.domainLower, g.values.domainUpper)) - g.plot.top()) / h;
        auto interpolation = area->interpolation;
        if (interpolation == Interpolation::monotone && unit->size() > densePoints)
            return denseArea(std::move(unit), baseline, *area, g);
        return ui::Shape::path([unit, baseline, interpolation](const QRectF& rect) {
                   return areaPath(inRect(*unit, rect, interpolation == Interpolation::linear), rect.top() + baseline * rect.height(), interpolation);
               })
            .fill(area->fill);
    }
    if (const auto* line = std::get_if<LineMark>(&mark)) {
        const auto unit = unitPoints(line->points, g);
        const auto interpolation = line->interpolation;
        if (fillsAsRegion(*line, unit->size()))
            return denseLine(unit, *line, g);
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
        for (const auto& mark : content.marks)
            if (!isEmpty(mark))
                add(markView(mark, g).allowsHitTesting(false), {g.plot.topLeft(), ui::UnitPoint::topLeading, plotSize});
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
        for (const auto& mark : *shared) {
            if (const auto* rule = std::get_if<RuleMark>(&mark)) {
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
                if (!std::isfinite(point->point.value) || !std::isfinite(point->point.date.sinceReference))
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
