#include "dashboard/chart/SpokenSeries.h"

#include "ui/FocusRing.h"
#include "ui/Views.h"

namespace tarnwick::dashboard::chart {

std::optional<std::size_t> SpokenSeries::step(int key, std::optional<std::size_t> at, std::size_t count)
{
    if (count == 0)
        return std::nullopt;
    switch (key) {
    case Qt::Key_Home:
        return 0;
    case Qt::Key_End:
        return count - 1;
    case Qt::Key_Left:
        // The first arrow highlights the last day; later ones move from the highlighted one.
        return !at ? count - 1 : *at > 0 ? *at - 1 : 0;
    case Qt::Key_Right:
        return !at ? count - 1 : std::min(*at + 1, count - 1);
    default:
        return std::nullopt;
    }
}

ui::View SpokenSeries::body(ui::Context& context) const
{
    const auto highlight = context.state<std::optional<std::size_t>>(std::nullopt);
    std::optional<std::size_t> shown = highlight.get();
    if (shown && *shown >= days.size())
        shown.reset();
    // Leaving the chart lets its day go.
    const auto focused = context.state(false);
    const ui::Binding<bool> focus([focused] { return focused.get(); },
                                  [focused, highlight](bool now) {
                                      focused.set(now);
                                      if (!now)
                                          highlight.set(std::nullopt);
                                  });
    const std::size_t count = days.size();
    auto arrows = [highlight, count, shown](const ui::KeyPress& press) {
        const auto held = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;
        if (press.modifiers & held)
            return false;
        const auto next = step(press.key, shown, count);
        if (!next)
            return false;
        highlight.set(next);
        return true;
    };
    const std::string day = shown ? days[*shown] : std::string();
    const ui::View drawn =
        (chart ? chart(shown).accessibilityHidden() : ui::View())
            // The day the keys are on, read as it takes the focus; keyed by the day, so each is new.
            .overlay(ui::when(shown.has_value(), ui::color(ui::Paint::clear())
                                                     .accessibilityLabel(day)
                                                     .accessibilityTraits(ui::AccessibilityTraits::activeItem)
                                                     .allowsHitTesting(false)
                                                     .id(ui::IdKey(day))));
    return clearOfAxisLabels(drawn.focusable({.focused = focus, .onKeyPress = std::move(arrows)})
                                 .accessibilityElement(ui::AccessibilityChildren::contain)
                                 .accessibilityLabel(label)
                                 .accessibilityValue(shown ? summary + ". " + day : summary)
                                 // Screen readers speak a chart's description: the highlighted day
                                 // first, then the period.
                                 .accessibilityHint(shown ? day + ". " + summary : summary)
                                 .accessibilityTraits(ui::AccessibilityTraits::chart));
}

ui::View clearOfAxisLabels(const ui::View& focusableChart)
{
    return focusableChart.transformEnvironment<ui::FocusRingKey>([](ui::FocusRing& ring) {
        ring.outline = ui::Shape::roundedRectangle(8);
        for (auto& stroke : ring.strokes)
            stroke.outset += SpokenSeries::ringGap;
    });
}

} // namespace tarnwick::dashboard::chart
