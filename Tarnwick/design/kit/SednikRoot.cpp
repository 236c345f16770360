#include "design/kit/SednikRoot.h"

#include "design/kit/SednikEnvironment.h"
#include "design/kit/SednikModifiers.h"
#include "design/kit/SednikOverlay.h"
#include "ui/Views.h"

namespace tarnwick::design {
namespace {

struct SednikRoot
{
    ui::View content;
    SednikTheme theme;
    bool paintsBackground = false;

    ui::View body(ui::Context& context) const
    {
        const SednikPalette palette = theme.palette(context.get<ui::ColorSchemeKey>());
        return content.apply(sednikOverlayHost)
            .background(paintsBackground ? ui::Paint(palette.background) : ui::Paint::clear())
            .environment<SednikThemeKey>(theme)
            .environment<SednikPaletteKey>(palette)
            .environment<ui::FocusRingKey>(sednikFocusRingStyle(
                palette, ui::Shape::roundedRectangle(theme.radius.md(), ui::CornerStyle::continuous)));
    }
};

} // namespace

ui::View sednikTheme(const ui::View& view, const SednikTheme& theme)
{
    return ui::component(SednikRoot{view, theme, false});
}

ui::View sednikSurface(const ui::View& view, const SednikTheme& theme)
{
    return ui::component(SednikRoot{view, theme, true});
}

ui::View sednikShadow(const ui::View& view, const SednikShadow& shadow)
{
    return view.shadow(shadow.color, shadow.radius, shadow.x, shadow.y);
}

} // namespace tarnwick::design
