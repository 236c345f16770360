#include "design/kit/SednikModifiers.h"

#include "ui/Views.h"

namespace tarnwick::design {
namespace {

ui::View roundedStroke(const Color& color, double width, double cornerRadius, double inset)
{
    ui::StrokeStyle style;
    style.lineWidth = width;
    style.cap = ui::StrokeStyle::Cap::butt;
    style.join = ui::StrokeStyle::Join::miter;
    style.miterLimit = 10;
    return ui::Shape::roundedRectangle(cornerRadius, ui::CornerStyle::continuous).inset(inset).stroke(color, style);
}

} // namespace

ui::View sednikBorder(const ui::View& view, const Color& color, double width, double cornerRadius)
{
    return view.overlay(roundedStroke(color, width, cornerRadius, width / 2));
}

ui::View sednikFocusRing(const ui::View& view, bool focused, const SednikPalette& palette, double cornerRadius)
{
    if (!focused)
        return view;
    ui::View ringed = view;
    for (const auto& stroke :
         sednikFocusRingStyle(palette, ui::Shape::roundedRectangle(cornerRadius, ui::CornerStyle::continuous)).strokes)
        ringed = ringed.overlay(roundedStroke(stroke.color, stroke.lineWidth, cornerRadius, -stroke.outset));
    return ringed;
}

ui::FocusRing sednikFocusRingStyle(const SednikPalette& palette, const ui::Shape& outline)
{
    const Color ring = sednikStrongRing(palette);
    return {outline, {{ring, 1, 0.5}, {ring.opacity(0.5), 3, 2}}};
}

Color sednikStrongRing(const SednikPalette& palette)
{
    return palette.isDark ? palette.ring : palette.mutedForeground;
}

ui::View applyIf(const ui::View& view, bool condition, const std::function<ui::View(const ui::View&)>& transform)
{
    return ui::branch(condition, condition ? transform(view) : ui::View(), view);
}

} // namespace tarnwick::design
