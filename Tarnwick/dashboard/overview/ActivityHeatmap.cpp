#include "dashboard/overview/ActivityHeatmap.h"

#include "analytics/SpokenFigures.h"

#include "analytics/TarnwickFormat.h"
#include "dashboard/chart/ChartPointer.h"
#include "dashboard/chart/PlacedLayout.h"
#include "dashboard/chart/SpokenSeries.h"
#include "ui/EnvironmentValues.h"
#include "ui/Views.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace tarnwick::dashboard {
namespace {

using analytics::HeatmapDay;
using design::Color;
using design::FontWeight;
using design::TarnwickPalette;
namespace Format = analytics::TarnwickFormat;

constexpr double cellRadius = 3.5;
constexpr double tooltipRise = 4;
constexpr double gridLeading = ActivityHeatmap::labelWidth + 7;
constexpr double unseenGrowth = 0.01; // points

ui::View heatmapTooltip(const HeatmapDay& day, const std::string& date, const TarnwickPalette& palette,
                        design::ColorScheme scheme)
{
    const bool dark = scheme == design::ColorScheme::dark;
    const auto box = ui::Shape::roundedRectangle(8);
    ui::View detail =
        day.tokens != 0
            ? ui::text(Format::money(day.apiEquivalent) + " \u00B7 " + Format::tokens(day.tokens) + " tokens")
                  .font({.size = 10, .weight = FontWeight::medium})
                  .foreground(palette.valueViolet)
            : ui::text("Quiet day").font({.size = 10, .weight = FontWeight::medium}).foreground(palette.tertiary);
    return ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 2},
                      {
                          ui::text(date)
                              .font({.size = 10.5, .weight = FontWeight::bold})
                              .foreground(palette.text),
                          detail,
                      })
        .monospacedDigit()
        .lineLimit(1)
        .padding(ui::EdgeInsets{6, 9, 6, 9})
        .background(box.fill(dark ? Color{0.11, 0.11, 0.13} : Color::white()))
        .overlay(box.strokeBorder(palette.border, 1))
        .shadow(Color::black(dark ? 0.45 : 0.2), 14, 0, 6)
        .fixedSize();
}

std::optional<std::size_t> indexOf(const std::vector<HeatmapDay>& days, const std::optional<std::string>& key)
{
    if (!key)
        return std::nullopt;
    const auto it = std::find_if(days.begin(), days.end(), [&](const HeatmapDay& d) { return d.day == *key; });
    return it == days.end() ? std::nullopt : std::optional(static_cast<std::size_t>(it - days.begin()));
}

} // namespace

QRectF ActivityHeatmap::Geometry::cellRect(std::size_t index) const
{
    const auto column = static_cast<double>(index / 7);
    const auto row = static_cast<double>(index % 7);
    return {gridLeading + (gap + cellWidth) * column, (gap + cellHeight) * row, cellWidth, cellHeight};
}

ActivityHeatmap::Geometry ActivityHeatmap::geometry(std::size_t dayCount, QSizeF area)
{
    Geometry g;
    g.weeks = std::max<int>(1, static_cast<int>((dayCount + 6) / 7));
    const double weeks = g.weeks;
    g.cellWidth = std::max(minimumCell, (area.width() - labelWidth - 7 - gap * (weeks - 1)) / weeks);
    g.cellHeight = std::max(minimumCell, (area.height() - 6 * gap) / 7);
    return g;
}

double ActivityHeatmap::lensScale(std::size_t index, std::optional<std::size_t> hovered, bool reduceMotion)
{
    if (!hovered)
        return 1;
    if (reduceMotion)
        return index == *hovered ? 1.06 : 1;
    const auto distance = [](std::size_t a, std::size_t b) {
        return static_cast<double>(a > b ? a - b : b - a);
    };
    const double dc = distance(index / 7, *hovered / 7);
    const double dr = distance(index % 7, *hovered % 7);
    return 1 + 0.42 * std::exp(-(dc * dc + dr * dr) / 1.15);
}

std::optional<QPointF> ActivityHeatmap::tooltipCenter(std::size_t index, std::size_t dayCount, const Geometry& g,
                                                      double width)
{
    if (index >= dayCount)
        return std::nullopt;
    const auto column = static_cast<double>(index / 7);
    const auto row = index % 7;
    double x = gridLeading + (gap + g.cellWidth) * column + 0.5 * g.cellWidth;
    x = std::max(x, tooltipMargin);
    x = std::min(x, width - tooltipMargin);
    const double y = (gap + g.cellHeight) * static_cast<double>(row) + (row < 2 ? g.cellHeight + 26 : -26);
    return QPointF(x, y);
}

std::optional<std::size_t> ActivityHeatmap::indexAt(const QPointF& location, std::size_t dayCount, const Geometry& g,
                                                    std::optional<std::size_t> hovered, bool reduceMotion)
{
    if (hovered && *hovered < dayCount) {
        const QRectF rect = g.cellRect(*hovered);
        const double s = lensScale(*hovered, hovered, reduceMotion);
        const QSizeF size = rect.size() * s;
        if (QRectF(rect.center() - QPointF(size.width() / 2, size.height() / 2), size).contains(location))
            return hovered;
    }
    const double x = location.x() - gridLeading;
    const double y = location.y();
    if (x < 0 || y < 0)
        return std::nullopt;
    const auto column = static_cast<std::size_t>(x / (gap + g.cellWidth));
    const auto row = static_cast<std::size_t>(y / (gap + g.cellHeight));
    if (row >= 7 || x - static_cast<double>(column) * (gap + g.cellWidth) > g.cellWidth ||
        y - static_cast<double>(row) * (gap + g.cellHeight) > g.cellHeight)
        return std::nullopt;
    const std::size_t index = column * 7 + row;
    if (index >= dayCount)
        return std::nullopt;
    return index;
}

std::string ActivityHeatmap::rowLabel(int row) const
{
    if (row % 2 != 0 || row < 0 || static_cast<std::size_t>(row) >= m_days.size())
        return {};
    return Format::withPattern(m_days[static_cast<std::size_t>(row)].date, "EEEEE");
}

Color ActivityHeatmap::heatColor(const HeatmapDay& day, const TarnwickPalette& palette, design::ColorScheme scheme)
{
    if (day.tokens != 0)
        return palette.valueViolet.opacity(0.28 + 0.72 * day.intensity);
    return scheme == design::ColorScheme::dark ? Color::white(0.09) : Color::black(0.07);
}

std::string ActivityHeatmap::accessibilityValue() const
{
    const auto active = std::count_if(m_days.begin(), m_days.end(), [](const HeatmapDay& d) { return d.tokens != 0; });
    return std::to_string(active) + " active days";
}

std::string ActivityHeatmap::spokenDay(const HeatmapDay& day)
{
    const std::string date = Format::withTemplate(day.date, "EEEEMMMMd");
    if (day.tokens == 0)
        return date + ", quiet day";
    return analytics::SpokenFigures::joined(
        {date, analytics::SpokenFigures::money(day.apiEquivalent, true), analytics::SpokenFigures::tokens(day.tokens)});
}

std::string ActivityHeatmap::accessibilitySummary() const
{
    const auto busiest = std::max_element(m_days.begin(), m_days.end(),
                                          [](const HeatmapDay& a, const HeatmapDay& b) { return a.tokens < b.tokens; });
    if (busiest == m_days.end() || busiest->tokens == 0)
        return "No activity";
    std::uint64_t tokens = 0;
    double worth = 0;
    for (const auto& day : m_days) {
        tokens += day.tokens;
        worth += std::isfinite(day.apiEquivalent) ? day.apiEquivalent : 0;
    }
    return "Busiest day " + spokenDay(*busiest) + ". Total " + analytics::SpokenFigures::tokens(tokens) + ", " +
           analytics::SpokenFigures::money(worth, true);
}

std::pair<std::string, std::string> ActivityHeatmap::monthLabels() const
{
    if (m_days.empty())
        return {};
    return {Format::withPattern(m_days.front().date, "MMM"), Format::withPattern(m_days.back().date, "MMM")};
}

ui::View ActivityHeatmap::body(ui::Context& context) const
{
    const auto palette = TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    // The days and their texts are kept while the days stay the same: a rebuild formats no dates.
    const auto kept = context.state(std::make_shared<KeptDays>()).get();
    if (!kept->days || *kept->days != m_days) {
        kept->days = std::make_shared<const std::vector<HeatmapDay>>(m_days);
        std::array<std::string, 7> rowLabels;
        for (int row = 0; row < 7; ++row)
            rowLabels[std::size_t(row)] = rowLabel(row);
        kept->labels = std::make_shared<HeatmapLabels>(kept->days, rowLabels);
        kept->months = monthLabels();
        kept->value = accessibilityValue();
        kept->summary = accessibilitySummary();
    }
    const auto& [firstMonth, lastMonth] = kept->months;
    return ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 9},
                      {
                          ui::component(HeatmapGrid{kept->days, kept->labels, kept->value, kept->summary})
                              .frame({.minHeight = minimumHeight, .maxHeight = ui::infinity}),
                          ui::hstack({ui::text(firstMonth), ui::spacer(), ui::text(lastMonth)})
                              .font({.size = 9})
                              .foreground(palette.tertiary)
                              .lineLimit(1)
                              .padding(ui::Edges::leading, gridLeading)
                              .accessibilityHidden(),
                      });
}

HeatmapLabels::HeatmapLabels(std::shared_ptr<const std::vector<HeatmapDay>> days, std::array<std::string, 7> rows)
    : m_days(std::move(days)), m_rows(std::move(rows)), m_dates(m_days->size())
{
}

const std::string& HeatmapLabels::date(std::size_t index)
{
    auto& label = m_dates.at(index);
    if (!label)
        label = Format::withPattern((*m_days)[index].date, "EEE, MMM d");
    return *label;
}

ui::View HeatmapGrid::body(ui::Context& context) const
{
    using G = ActivityHeatmap;
    const auto scheme = context.get<ui::ColorSchemeKey>();
    const bool reduceMotion = context.get<ui::ReduceMotionKey>();
    const auto palette = TarnwickPalette::resolve(scheme);
    auto hoveredDay = context.state<std::optional<std::string>>(std::nullopt);
    const auto hovered = indexOf(*days, hoveredDay.get());
    // The highlighted cell, read and written as an index into the current days.
    const ui::Binding<std::optional<std::size_t>> hover(
        [days = days, hoveredDay] { return indexOf(*days, hoveredDay.get()); },
        [days = days, hoveredDay](std::optional<std::size_t> index) {
            hoveredDay.set(index && *index < days->size() ? std::optional((*days)[*index].day) : std::nullopt);
        });
    auto focused = context.state(false);
    const ui::Binding<bool> focus([focused] { return focused.get(); },
                                  [focused, hover](bool now) {
                                      focused.set(now);
                                      if (!now)
                                          hover.set(std::nullopt);
                                  });

    auto area = ui::geometryReader([days = days, labels = labels, hover, hovered, reduceMotion, palette,
                                    scheme](const ui::GeometryProxy& proxy) {
        const G::Geometry g = G::geometry(days->size(), proxy.size);
        std::vector<ui::View> children;
        std::vector<chart::PlacedLayout::Placement> placements;
        auto add = [&](ui::View view, chart::PlacedLayout::Placement placement) {
            children.push_back(std::move(view));
            placements.push_back(placement);
        };
        for (int row = 0; row < 7; ++row)
            add(ui::text(labels->row(row))
                    .font({.size = 9})
                    .foreground(palette.tertiary)
                    .lineLimit(1)
                    .frame({.width = G::labelWidth, .height = g.cellHeight, .alignment = ui::Alignment::leading})
                    .accessibilityHidden(),
                {{0, (G::gap + g.cellHeight) * row}, ui::UnitPoint::topLeading, {}});

        const auto cellShape = ui::Shape::roundedRectangle(cellRadius);
        auto placeCell = [&](std::size_t i, ui::View cell) {
            const QRectF rect = g.cellRect(i);
            double s = G::lensScale(i, hovered, reduceMotion);
            // Far from the pointer the lens grows a cell by less than anything a pixel shows: the
            // cell keeps its size, so a hover repaints only around the lens.
            if ((s - 1) * std::max(rect.width(), rect.height()) < unseenGrowth)
                s = 1;
            add(std::move(cell).allowsHitTesting(false).id(ui::IdKey((*days)[i].day)),
                {rect.center(), ui::UnitPoint::center, {rect.width() * s, rect.height() * s}});
        };
        const bool hasHovered = hovered.has_value();
        for (std::size_t i = 0; i < days->size(); ++i)
            if (!hasHovered || i != *hovered)
                placeCell(i, cellShape.fill(G::heatColor((*days)[i], palette, scheme)));
        // The hovered cell last, so that it and its glow lie over its magnified neighbours. It is
        // the day the arrows are on, which a screen reader reads as it takes the focus.
        if (hasHovered)
            placeCell(*hovered, ui::zstack({cellShape.fill(G::heatColor((*days)[*hovered], palette, scheme)),
                                            cellShape.fill(Color::white(0.16))})
                                    .shadow(palette.valueViolet.opacity(0.5), 9)
                                    .accessibilityLabel(G::spokenDay((*days)[*hovered]))
                                    .accessibilityTraits(ui::AccessibilityTraits::activeItem));

        add(chart::trackPointer(
                [hover, g, count = days->size(), reduceMotion](const QPointF& location) {
                    hover.set(G::indexAt(location, count, g, hover.get(), reduceMotion));
                },
                [hover] { hover.set(std::nullopt); }),
            {{0, 0}, ui::UnitPoint::topLeading, ui::ProposedSize::of(proxy.size)});

        const auto center = hovered ? G::tooltipCenter(*hovered, days->size(), g, proxy.size.width()) : std::nullopt;
        add(ui::when(center.has_value(),
                     center ? heatmapTooltip((*days)[*hovered], labels->date(*hovered), palette, scheme)
                                  // Its texts and colours change with the day at once; the box moves.
                                  .animation(std::nullopt, *hovered)
                                  .allowsHitTesting(false)
                                  .accessibilityHidden()
                                  .transition(ui::Transition::opacity().combined(ui::Transition::offset(0, tooltipRise)))
                            : ui::View()),
            {center.value_or(QPointF()), ui::UnitPoint::center, {}});
        return ui::layout(std::make_shared<chart::PlacedLayout>(std::move(placements), proxy.size), std::move(children));
    });

    const std::optional<ui::Animation> animation =
        reduceMotion ? std::nullopt : std::optional(ui::Animation::spring(0.28, 0.62));
    const std::size_t count = days->size();
    auto arrows = [hover, count](const ui::KeyPress& press) {
        const auto held = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;
        if (count == 0 || (press.modifiers & held))
            return false;
        const auto now = hover.get();
        const auto from = static_cast<std::ptrdiff_t>(now ? *now : count - 1);
        std::ptrdiff_t step = 0;
        switch (press.key) {
        case Qt::Key_Left: step = -7; break;
        case Qt::Key_Right: step = 7; break;
        case Qt::Key_Up: step = -1; break;
        case Qt::Key_Down: step = 1; break;
        // The first and the last day, taken here so the page around does not scroll away.
        case Qt::Key_Home: hover.set(std::size_t(0)); return true;
        case Qt::Key_End: hover.set(count - 1); return true;
        default: return false;
        }
        // The first arrow shows the latest day; later ones move from the highlighted one.
        const std::ptrdiff_t next = now ? from + step : from;
        if (next >= 0 && next < static_cast<std::ptrdiff_t>(count))
            hover.set(static_cast<std::size_t>(next));
        return true;
    };
    const bool hasDay = hovered.has_value();
    // Screen readers speak a chart's description: the highlighted day first, then the whole period.
    const std::string overall = accessibilityValue + ". " + accessibilitySummary;
    // The ring runs clear of the weekday and month labels at the grid's edges.
    return chart::clearOfAxisLabels(
        area.animation(animation, hovered.value_or(static_cast<std::size_t>(-1)))
            .focusable({.focused = focus, .onKeyPress = std::move(arrows)})
            .accessibilityElement(ui::AccessibilityChildren::contain)
            .accessibilityLabel(ActivityHeatmap::accessibilityLabel)
            .accessibilityValue(hasDay ? accessibilityValue + ". " + G::spokenDay((*days)[*hovered]) : accessibilityValue)
            .accessibilityHint(hasDay ? G::spokenDay((*days)[*hovered]) + ". " + overall : overall)
            .accessibilityTraits(ui::AccessibilityTraits::chart));
}

ui::View activityHeatmap(std::vector<analytics::HeatmapDay> days)
{
    return ui::component(ActivityHeatmap(std::move(days)));
}

} // namespace tarnwick::dashboard
