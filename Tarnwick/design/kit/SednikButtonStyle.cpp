#include "design/kit/SednikButtonStyle.h"

#include "design/SednikShadow.h"
#include "design/kit/SednikEnvironment.h"
#include "design/kit/SednikModifiers.h"
#include "design/kit/SednikRoot.h"
#include "ui/Views.h"

namespace tarnwick::design {
namespace {

using ui::View;

struct SednikButtonBody
{
    ui::ButtonStyleConfiguration configuration;
    SednikButtonVariant variant;
    SednikButtonSize size;
    bool hasIcon;
    std::optional<double> cornerRadiusOverride;
    bool fillsWidth;

    View body(ui::Context& context) const
    {
        auto isHovering = context.state(false);
        const auto& palette = context.get<SednikPaletteKey>();
        const auto& theme = context.get<SednikThemeKey>();
        const bool isEnabled = context.get<ui::IsEnabledKey>();
        const bool hovered = isHovering.get() && isEnabled;
        const bool dark = palette.isDark;
        const double r = cornerRadiusOverride.value_or(theme.radius.md());
        const auto shape = ui::Shape::roundedRectangle(r, ui::CornerStyle::continuous);

        const auto font =
            theme.typography.sans(isSmallText(size) ? theme.typography.xs : theme.typography.sm, FontWeight::medium);
        const double padding =
            isIconOnly(size) ? 0 : (hasIcon ? horizontalPaddingWithIcon(size) : horizontalPadding(size));

        View button = configuration.label.foreground(labelColor(palette, hovered)).font(font).lineLimit(1);
        button = button.padding(ui::Edges::horizontal, padding).frame({.height = height(size)});
        if (isIconOnly(size))
            button = button.frame({.width = height(size)});
        if (fillsWidth)
            button = button.frame({.maxWidth = ui::infinity});
        button = button.background(background(palette, dark, hovered),
                                   variant == SednikButtonVariant::link ? ui::Shape::rectangle() : shape);
        if (variant == SednikButtonVariant::outline)
            button = button.apply(sednikBorder, dark ? palette.input : palette.border, 1, r)
                         .apply(sednikShadow, SednikShadow::xs());
        if (variant == SednikButtonVariant::link && hovered)
            button = button.underline();
        return button.clipShape(shape)
            .contentShape(shape)
            .opacity(!isEnabled ? 0.5 : (configuration.isPressed ? 0.85 : 1))
            .environment<SednikIconSizeKey>(iconSize(size))
            .onHover([isHovering](bool inside) { isHovering.set(inside); })
            .animation(ui::Animation::easeOut(0.12), isHovering.get())
            .animation(ui::Animation::easeOut(0.08), configuration.isPressed);
    }

    Color background(const SednikPalette& palette, bool dark, bool hovered) const
    {
        switch (variant) {
        case SednikButtonVariant::primary:
            return hovered ? palette.primary.opacity(0.9) : palette.primary;
        case SednikButtonVariant::destructive: {
            const Color base = dark ? palette.destructive.opacity(0.6) : palette.destructive;
            return hovered ? base.opacity(0.9) : base;
        }
        case SednikButtonVariant::outline:
            if (dark)
                return palette.input.opacity(hovered ? 0.5 : 0.3);
            return hovered ? palette.accent : palette.background;
        case SednikButtonVariant::secondary:
            return hovered ? palette.secondary.opacity(0.8) : palette.secondary;
        case SednikButtonVariant::ghost:
            if (!hovered)
                return Color::white(0);
            return dark ? palette.accent.opacity(0.5) : palette.accent;
        case SednikButtonVariant::link:
            break;
        }
        return Color::white(0);
    }

    Color labelColor(const SednikPalette& palette, bool hovered) const
    {
        switch (variant) {
        case SednikButtonVariant::primary:
            return palette.primaryForeground;
        case SednikButtonVariant::destructive:
            return palette.destructiveForeground;
        case SednikButtonVariant::secondary:
            return palette.secondaryForeground;
        case SednikButtonVariant::link:
            return palette.primary;
        case SednikButtonVariant::outline:
        case SednikButtonVariant::ghost:
            break;
        }
        return hovered ? palette.accentForeground : palette.foreground;
    }
};

} // namespace

std::shared_ptr<const ui::ButtonStyle> SednikButtonStyle::sednik(const SednikButtonOptions& options)
{
    return std::make_shared<SednikButtonStyle>(options);
}

ui::View SednikButtonStyle::makeBody(const ui::ButtonStyleConfiguration& configuration) const
{
    return ui::component(SednikButtonBody{configuration, variant, size, hasIcon, cornerRadius, fillsWidth});
}

} // namespace tarnwick::design
