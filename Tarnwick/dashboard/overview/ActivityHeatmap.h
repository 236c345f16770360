#pragma once

// The overview's twelve-week activity grid: one rounded cell per day, a column per week and a
// row per weekday, coloured by the day's tokens. Pointing at a cell magnifies it and its
// neighbours like a lens and shows the day's date, worth and tokens.
#include "analytics/HeatmapDay.h"
#include "design/Color.h"
#include "design/ColorScheme.h"
#include "design/TarnwickPalette.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarnwick::dashboard {

class HeatmapLabels;

class ActivityHeatmap
{
public:
    static constexpr double gap = 4;         // between cells, both ways
    static constexpr double labelWidth = 18; // the weekday label column
    static constexpr double minimumCell = 8;
    static constexpr double minimumHeight = 120;
    static constexpr double tooltipMargin = 74; // from either side edge to the tooltip's centre
    static constexpr const char* accessibilityLabel = "Activity over the last twelve weeks";

    // Sizes of the grid in a drawing area.
    struct Geometry
    {
        int weeks = 1;
        double cellWidth = minimumCell;
        double cellHeight = minimumCell;

        // A cell's unscaled rectangle in the drawing area (the label column included).
        QRectF cellRect(std::size_t index) const;
    };

    // Days consecutive and oldest first, starting on the first day of a week.
    explicit ActivityHeatmap(std::vector<analytics::HeatmapDay> days) : m_days(std::move(days)) {}

    const std::vector<analytics::HeatmapDay>& days() const { return m_days; }

    // Weeks = ⌈n / 7⌉ but at least 1; cells fill the area, never below 8 × 8 points.
    static Geometry geometry(std::size_t dayCount, QSizeF area);
    // 1 without a hovered cell; 1.06 on the hovered cell only under reduce motion; else the lens
    // 1 + 0.42 · e^(−(dc² + dr²) / 1.15) by column and row distance from the hovered cell.
    static double lensScale(std::size_t index, std::optional<std::size_t> hovered, bool reduceMotion);
    // The tooltip's centre for a hovered index: over its cell's column, kept 74 points from both
    // sides (the right-hand limit wins in a narrow area), 26 points below the cell for the two
    // top rows and 26 above it otherwise. None for an index outside the days.
    static std::optional<QPointF> tooltipCenter(std::size_t index, std::size_t dayCount, const Geometry& geometry,
                                                double width);
    // The cell under a pointer location in the drawing area: the hovered cell while the pointer
    // stays on its magnified shape, else the cell whose rectangle holds the point; none in gaps
    // and outside the grid.
    static std::optional<std::size_t> indexAt(const QPointF& location, std::size_t dayCount, const Geometry& geometry,
                                              std::optional<std::size_t> hovered, bool reduceMotion);
    // The weekday's very short name on even rows whose day exists; empty otherwise.
    std::string rowLabel(int row) const;
    // The cell fill: valueViolet at 0.28 + 0.72 × intensity for a day with tokens, otherwise
    // white at 0.09 (dark) or black at 0.07 (light).
    static design::Color heatColor(const analytics::HeatmapDay& day, const design::TarnwickPalette& palette,
                                   design::ColorScheme scheme);
    // "<count> active days": the days with tokens.
    std::string accessibilityValue() const;
    // The period read as data: its busiest day with tokens and worth, and the totals.
    std::string accessibilitySummary() const;
    // A day as a screen reader says it: its date, worth and tokens, or that it was quiet.
    static std::string spokenDay(const analytics::HeatmapDay& day);
    // Abbreviated month names of the first and last days; empty without days.
    std::pair<std::string, std::string> monthLabels() const;

    ui::View body(ui::Context& context) const;

private:
    struct KeptDays
    {
        std::shared_ptr<const std::vector<analytics::HeatmapDay>> days;
        std::shared_ptr<HeatmapLabels> labels;
        std::pair<std::string, std::string> months;
        std::string value;
        std::string summary;
    };

    std::vector<analytics::HeatmapDay> m_days;
};

ui::View activityHeatmap(std::vector<analytics::HeatmapDay> days);

// The heatmap's texts, made once per set of days: the weekday labels and, as cells are hovered,
// each cell's date. Shared by the grid's rebuilds.
class HeatmapLabels
{
public:
    HeatmapLabels(std::shared_ptr<const std::vector<analytics::HeatmapDay>> days, std::array<std::string, 7> rows);

    const std::string& row(int row) const { return m_rows.at(static_cast<std::size_t>(row)); }
    // "Tue, Mar 10": the date of the day at the index, which lies within the days.
    const std::string& date(std::size_t index);

private:
    std::shared_ptr<const std::vector<analytics::HeatmapDay>> m_days;
    std::array<std::string, 7> m_rows;
    std::vector<std::optional<std::string>> m_dates;
};

// The grid of cells with the weekday labels, the lens and the tooltip. Holds the hovered day, so
// a pointer move rebuilds this alone; by its key, so new days never put another day under it, and a
// day that left takes the lens with it.
// It is the heatmap's one accessibility element, and takes focus: the arrows move the highlighted
// day by a day (Up, Down) or a week column (Left, Right), and the element's value reads that day.
// The highlight goes when focus leaves.
struct HeatmapGrid
{
    std::shared_ptr<const std::vector<analytics::HeatmapDay>> days;
    std::shared_ptr<HeatmapLabels> labels;
    std::string accessibilityValue;   // the whole period's
    std::string accessibilitySummary; // read as its description

    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard
