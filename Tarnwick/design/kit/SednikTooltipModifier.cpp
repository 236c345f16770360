#include "design/kit/SednikTooltipModifier.h"

#include "design/Space.h"
#include "design/kit/SednikEnvironment.h"
#include "ui/Transaction.h"
#include "ui/Views.h"

#include <numbers>

namespace tarnwick::design {
namespace {

using Edge = SednikTooltipModifier::Edge;

struct Placement
{
    ui::Alignment bubble; // of the bubble on the view
    QPointF offset;       // of the bubble from there
    ui::Alignment arrow;  // of the arrow on the bubble
    QPointF arrowOffset;  // of the arrow from there
};

Placement placement(Edge edge)
{
    switch (edge) {
    case Edge::top:
        break;
    case Edge::leading:
        return {ui::Alignment::leading, {-12, 0}, ui::Alignment::trailing, {4, 0}};
    case Edge::bottom:
        return {ui::Alignment::bottom, {0, 34}, ui::Alignment::top, {0, -4}};
    case Edge::trailing:
        return {ui::Alignment::trailing, {12, 0}, ui::Alignment::leading, {-4, 0}};
    }
    return {ui::Alignment::top, {0, -34}, ui::Alignment::bottom, {0, 4}};
}

} // namespace

ui::View SednikTooltipModifier::bubble(const SednikPalette& palette, const SednikTheme& theme) const
{
    const Placement p = placement(edge);
    const auto arrow = ui::Shape::roundedRectangle(2, ui::CornerStyle::continuous)
                           .fill(palette.foreground)
                           .frame({.width = 10, .height = 10})
                           .rotationEffect(std::numbers::pi / 4)
                           .offset(p.arrowOffset.x(), p.arrowOffset.y());
    return ui::text(text)
        .font(theme.typography.sans(theme.typography.xs))
        .foreground(palette.background)
        .padding({.top = Space::x1_5, .leading = Space::x3, .bottom = Space::x1_5, .trailing = Space::x3})
        .background(palette.foreground, ui::Shape::roundedRectangle(theme.radius.md(), ui::CornerStyle::continuous))
        .overlay(arrow, p.arrow);
}

ui::View SednikTooltipModifier::body(ui::Context& context) const
{
    auto isHovering = context.state(false);
    auto isVisible = context.state(false);
    const auto queue = context.mainQueue();
    const bool visible = isVisible.get();
    const double wait = delay;

    auto track = [isHovering, isVisible, queue, wait](bool inside) {
        isHovering.set(inside);
        if (!inside) {
            ui::withAnimation(ui::Animation::easeOut(0.1), [&] { isVisible.set(false); });
            return;
        }
        queue.after(wait, [isHovering, isVisible] {
            if (isHovering.get())
                ui::withAnimation(ui::Animation::easeOut(0.12), [&] { isVisible.set(true); });
        });
    };
    const Placement p = placement(edge);
    const auto shown = bubble(context.get<SednikPaletteKey>(), context.get<SednikThemeKey>())
                           .fixedSize()
                           .offset(p.offset.x(), p.offset.y())
                           .allowsHitTesting(false)
                           .transition(ui::Transition::scale(0.95).combined(ui::Transition::opacity()));
    return content.onHover(std::move(track))
        .overlay(ui::zstack({.alignment = p.bubble}, {ui::when(visible, shown)}), p.bubble)
        .zIndex(visible ? 1000 : 0);
}

ui::View sednikTooltip(const ui::View& view, std::string text, SednikTooltipOptions options)
{
    return ui::component(SednikTooltipModifier{std::move(text), options.edge, options.delay, view});
}

} // namespace tarnwick::design
