#include "dashboard/overview/CumulativeChart.h"

#include "analytics/SpokenFigures.h"

#include "analytics/TarnwickFormat.h"
#include "dashboard/chart/ChartPointer.h"
#include "dashboard/chart/SpokenSeries.h"
#include "design/kit/Hairline.h"
#include "ui/EnvironmentValues.h"
#include "ui/Views.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace tarnwick::dashboard {
namespace {

using analytics::DailyValuePoint;
using design::Color;
using design::FontWeight;
using design::TarnwickPalette;
namespace Format = analytics::TarnwickFormat;

constexpr double hoverAnimationSeconds = 0.12;
constexpr double tooltipLeading = 44;
constexpr double tooltipTop = 4;

ui::View tooltipLine(const Color& color, const std::string& title, const std::string& value, const TarnwickPalette& palette)
{
    return ui::hstack({.spacing = 7},
                      {
                          ui::Shape::circle().fill(color).frame({.width = 7, .height = 7}),
                          ui::text(title),
                          ui::spacer(),
                          ui::text(value).foreground(palette.text).monospacedDigit(),
                      })
        .font({.size = 10.5})
        .foreground(palette.secondary)
        .lineLimit(1);
}

ui::View chartTooltip(const DailyValuePoint& point, design::ColorScheme scheme)
{
    const auto palette = TarnwickPalette::resolve(scheme);
    const bool dark = scheme == design::ColorScheme::dark;
    const bool ahead = point.cumulativeAPI > point.cumulativePlan;
    const auto box = ui::Shape::roundedRectangle(9);
    return ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 7},
                      {
                          ui::text(Format::withPattern(point.date, "MMM d, y"))
                              .font({.size = 11.5, .weight = FontWeight::semibold})
                              .foreground(palette.text),
                          tooltipLine(palette.valueViolet, "\u00C0 la carte", Format::money(point.cumulativeAPI), palette),
                          tooltipLine(palette.planGold, "Your plan", Format::money(point.cumulativePlan), palette),
                          ui::when(ahead, design::hairline()),
                          ui::when(ahead, ui::hstack({
                                                         ui::text("You're ahead by"),
                                                         ui::spacer(),
                                                         ui::text(Format::money(point.cumulativeAPI - point.cumulativePlan))
                                                             .monospacedDigit(),
                                                     })
                                              .font({.size = 10.5, .weight = FontWeight::medium})
                                              .foreground(palette.text)
                                              .lineLimit(1)),
                      })
        .padding(11)
        .frame({.width = 196})
        .background(box.fill(dark ? Color{0.09, 0.098, 0.13} : Color::white()))
        .overlay(box.strokeBorder(palette.border, 1))
        .shadow(Color::black(dark ? 0.35 : 0.14), 14, 0, 8);
}

ui::View legendDot(const Color& color, const std::string& label, const TarnwickPalette& palette)
{
    return ui::hstack({.spacing = 6}, {
                                          ui::Shape::circle().fill(color).frame({.width = 8, .height = 8}),
                                          ui::text(label).font({.size = 11.5}).foreground(palette.secondary).lineLimit(1),
                                      });
}

std::vector<chart::ChartPoint> series(const std::vector<DailyValuePoint>& daily, double DailyValuePoint::*member)
{
    std::vector<chart::ChartPoint> points;
    points.reserve(daily.size());
    for (const auto& p : daily)
        points.push_back({p.date, p.*member});
    return points;
}

// The rule on the hovered day and a dot on each line.
std::vector<chart::ChartMark> hoverMarks(const DailyValuePoint& hover, const TarnwickPalette& palette)
{
    return {
        chart::RuleMark{hover.date, palette.secondary.opacity(0.5), {.lineWidth = 1, .dash = {2, 2}}},
        chart::PointMark{{hover.date, hover.cumulativeAPI}, palette.valueViolet, 52},
        chart::PointMark{{hover.date, hover.cumulativePlan}, palette.planGold, 45},
    };
}

// An empty hover, built out of line: GCC's uninitialised-use check misreads an inline empty optional.
[[gnu::noinline]] std::optional<DailyValuePoint> noPoint()
{
    return std::nullopt;
}

} // namespace

CumulativeChart::CumulativeChart(const analytics::DashboardSnapshot& snapshot)
    : m_daily(snapshot.daily), m_identity(snapshot.chartIdentity())
{
}

CumulativeChart::CumulativeChart(std::vector<DailyValuePoint> daily, std::string chartIdentity)
    : m_daily(std::move(daily)), m_identity(std::move(chartIdentity))
{
}

double CumulativeChart::maximum(const std::vector<DailyValuePoint>& daily)
{
    if (daily.empty())
        return 1;
    const double end = std::max(daily.back().cumulativeAPI, daily.back().cumulativePlan);
    return end >= 1 ? end : 1; // NaN fails the comparison too
}

std::optional<std::size_t> CumulativeChart::nearestPoint(const std::vector<DailyValuePoint>& daily, platform::Date date)
{
    std::optional<std::size_t> best;
    double bestDistance = 0;
    for (std::size_t i = 0; i < daily.size(); ++i) {
        const double distance = std::fabs(daily[i].date.secondsSince(date));
        if (!best || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

chart::ChartContent CumulativeChart::content(const TarnwickPalette& palette, design::ColorScheme scheme,
                                             const std::optional<DailyValuePoint>& hover) const
{
    const bool dark = scheme == design::ColorScheme::dark;
    chart::ChartContent c;
    const auto worth = series(m_daily, &DailyValuePoint::cumulativeAPI);
    c.marks.push_back(chart::AreaMark{
        worth,
        ui::Gradient{{{palette.valueViolet.opacity(dark ? 0.22 : 0.14), 0}, {palette.valueViolet.opacity(0), 1}},
                     ui::UnitPoint::top,
                     ui::UnitPoint::bottom},
        chart::Interpolation::linear});
    c.marks.push_back(chart::LineMark{worth,
                                      palette.valueViolet,
                                      {.lineWidth = 2.4, .cap = ui::StrokeStyle::Cap::round, .join = ui::StrokeStyle::Join::round},
                                      chart::Interpolation::linear});
    c.marks.push_back(chart::LineMark{series(m_daily, &DailyValuePoint::cumulativePlan),
                                      palette.planGold,
                                      {.lineWidth = 2, .cap = ui::StrokeStyle::Cap::round, .join = ui::StrokeStyle::Join::miter},
                                      chart::Interpolation::linear});
    if (hover)
        for (auto& mark : hoverMarks(*hover, palette))
            c.marks.push_back(std::move(mark));
    c.valueDomain = std::pair{0.0, maximum(m_daily) * 1.08};
    c.valueAxis = {.visible = true,
                   .desiredCount = 4,
                   .grid = chart::GridLines{palette.divider, {.lineWidth = 1, .dash = {2, 3}}},
                   .labelPaint = palette.tertiary,
                   .label = chart::compactMoneyAxisLabel};
    c.dateAxis = {.visible = true, .desiredCount = 6, .labelPaint = palette.tertiary};
    return c;
}

std::optional<DailyValuePoint> CumulativeChart::pointAt(const QPointF& location, const chart::ChartGeometry& geometry) const
{
    const auto date = geometry.date(location.x() - geometry.plot.left());
    if (!date)
        return std::nullopt;
    const auto index = nearestPoint(m_daily, *date);
    if (!index)
        return std::nullopt;
    return m_daily[*index];
}

std::optional<DailyValuePoint> CumulativeChart::sameDay(const std::optional<DailyValuePoint>& point) const
{
    if (!point)
        return std::nullopt;
    const auto it = std::find_if(m_daily.begin(), m_daily.end(), [&](const DailyValuePoint& p) { return p.day == point->day; });
    return it == m_daily.end() ? std::nullopt : std::optional(*it);
}

ui::View CumulativeChart::body(ui::Context& context) const
{
    const auto scheme = context.get<ui::ColorSchemeKey>();
    const auto palette = TarnwickPalette::resolve(scheme);
    auto base = std::make_shared<chart::ChartGeometryCache>(
        std::make_shared<const chart::ChartContent>(content(palette, scheme, std::nullopt)));
    // The chart takes its identity, so another period replaces it; the hover layer keeps its
    // point across that until the pointer moves, and a pointer move rebuilds only the layer.
    return chart::chartView(base)
        .accessibilityHidden()
        .id(ui::IdKey(m_identity))
        .overlay(ui::component(CumulativeChartHover{std::make_shared<const CumulativeChart>(*this), base}));
}

std::string CumulativeChart::accessibilitySummary() const
{
    if (m_daily.empty())
        return "No days";
    const auto& last = m_daily.back();
    return analytics::SpokenFigures::joined(
        {analytics::TarnwickFormat::dateRange(m_daily.front().date, last.date),
         "worth " + analytics::SpokenFigures::money(last.cumulativeAPI, true),
         "plan cost " + analytics::SpokenFigures::money(last.cumulativePlan, true)});
}

std::string CumulativeChart::spokenPoint(const DailyValuePoint& point)
{
    return analytics::SpokenFigures::joined({analytics::TarnwickFormat::withTemplate(point.date, "EEEEMMMMd"),
                                             "worth " + analytics::SpokenFigures::money(point.cumulativeAPI, true),
                                             "plan cost " +
                                                 analytics::SpokenFigures::money(point.cumulativePlan, true)});
}

ui::View CumulativeChartHover::body(ui::Context& context) const
{
    const auto scheme = context.get<ui::ColorSchemeKey>();
    const bool reduceMotion = context.get<ui::ReduceMotionKey>();
    const auto palette = TarnwickPalette::resolve(scheme);
    auto hover = context.state<std::optional<DailyValuePoint>>(std::nullopt);
    const auto hovered = owner->sameDay(hover.get());
    auto focused = context.state(false);
    const ui::Binding<bool> focus([focused] { return focused.get(); },
                                  [focused, hover](bool now) {
                                      focused.set(now);
                                      if (!now)
                                          hover.set(noPoint());
                                  });

    auto overlay = [owner = owner, hover](const chart::ChartGeometry& geometry) {
        return chart::trackPointer(
            [owner, hover, geometry](const QPointF& location) {
                if (auto point = owner->pointAt(location, geometry))
                    hover.set(std::move(point));
            },
            [hover] { hover.set(noPoint()); });
    };
    const std::optional<ui::Animation> animation =
        reduceMotion ? std::nullopt : std::optional(ui::Animation::easeOut(hoverAnimationSeconds));
    const std::string hoveredDay = hovered ? hovered->day : std::string();

    auto arrows = [owner = owner, hover](const ui::KeyPress& press) {
        const auto held = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;
        const auto& daily = owner->daily();
        const bool ends = press.key == Qt::Key_Home || press.key == Qt::Key_End;
        if ((press.key != Qt::Key_Left && press.key != Qt::Key_Right && !ends) || (press.modifiers & held) ||
            daily.empty())
            return false;
        // The first and the last day, taken here so the page around does not scroll away.
        if (ends) {
            hover.set(press.key == Qt::Key_Home ? daily.front() : daily.back());
            return true;
        }
        const auto now = hover.get();
        const auto at = now ? std::find_if(daily.begin(), daily.end(),
                                           [&](const DailyValuePoint& p) { return p.day == now->day; })
                            : daily.end();
        // The first arrow highlights the last day; later ones move from the highlighted one.
        auto next = at == daily.end() ? daily.end() - 1 : at;
        if (at != daily.end()) {
            if (press.key == Qt::Key_Left && at != daily.begin())
                next = at - 1;
            else if (press.key == Qt::Key_Right && at + 1 != daily.end())
                next = at + 1;
        }
        hover.set(*next);
        return true;
    };
    const std::string summary = owner->accessibilitySummary();
    const ui::View drawn = chart::chartMarksLayer(base, hovered ? hoverMarks(*hovered, palette) : std::vector<chart::ChartMark>(), overlay)
        .overlay(ui::when(hovered.has_value(), hovered ? ui::component(ChartTooltip{*hovered})
                                                             .accessibilityHidden()
                                                             // The day the arrows are on, read by a screen reader as
                                                             // it takes the focus; keyed by the day, so each is new.
                                                             .overlay(ui::color(Color::white(0))
                                                                           .accessibilityLabel(CumulativeChart::spokenPoint(*hovered))
                                                                           .accessibilityTraits(ui::AccessibilityTraits::activeItem)
                                                                           .id(ui::IdKey(hovered->day)))
                                                             .padding(ui::EdgeInsets{tooltipTop, tooltipLeading, 0, 0})
                                                             .allowsHitTesting(false)
                                                             .transition(ui::Transition::opacity())
                                                       : ui::View()),
                 ui::Alignment::topLeading)
        .animation(animation, hoveredDay);
    // The ring runs clear of the axis labels at the chart's edges.
    return chart::clearOfAxisLabels(
        drawn.focusable({.focused = focus, .onKeyPress = std::move(arrows)})
            .accessibilityElement(ui::AccessibilityChildren::contain)
            .accessibilityLabel(CumulativeChart::accessibilityLabel)
            .accessibilityValue(hovered ? summary + ". " + CumulativeChart::spokenPoint(*hovered) : summary)
            // Screen readers speak a chart's description: the highlighted day first, then the period.
            .accessibilityHint(hovered ? CumulativeChart::spokenPoint(*hovered) + ". " + summary : summary)
            .accessibilityTraits(ui::AccessibilityTraits::chart));
}

ui::View cumulativeChart(const analytics::DashboardSnapshot& snapshot)
{
    return ui::component(CumulativeChart(snapshot));
}

ui::View ChartTooltip::body(ui::Context& context) const
{
    return chartTooltip(point, context.get<ui::ColorSchemeKey>());
}

ui::View ChartLegend::body(ui::Context& context) const
{
    const auto palette = TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    return ui::hstack({.spacing = 14}, {
                                           legendDot(palette.valueViolet, "\u00C0 la carte worth", palette),
                                           legendDot(palette.planGold, "Plan cost", palette),
                                       });
}

ui::View chartLegend()
{
    return ui::component(ChartLegend{});
}

} // namespace tarnwick::dashboard
