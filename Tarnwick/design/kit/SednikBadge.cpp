#include "design/kit/SednikBadge.h"

#include "design/Space.h"
#include "design/kit/SednikBadgeIconLabel.h"
#include "design/kit/SednikEnvironment.h"
#include "ui/Views.h"

namespace tarnwick::design {
namespace {

struct BadgeColors
{
    Color text;
    Color fill;
    Color border;
};

BadgeColors colorsOf(SednikBadgeVariant variant, const SednikPalette& palette)
{
    const Color clear = Color::white(0);
    switch (variant) {
    case SednikBadgeVariant::primary:
        return {palette.primaryForeground, palette.primary, clear};
    case SednikBadgeVariant::secondary:
        return {palette.secondaryForeground, palette.secondary, clear};
    case SednikBadgeVariant::destructive:
        return {palette.destructiveForeground, palette.isDark ? palette.destructive.opacity(0.6) : palette.destructive,
                clear};
    case SednikBadgeVariant::outline:
        return {palette.foreground, clear, palette.border};
    case SednikBadgeVariant::ghost:
        return {palette.foreground, clear, clear};
    case SednikBadgeVariant::link:
        break;
    }
    return {palette.primary, clear, clear};
}

} // namespace

ui::View SednikBadge::body(ui::Context& context) const
{
    const auto& palette = context.get<SednikPaletteKey>();
    const auto& typography = context.get<SednikThemeKey>().typography;
    const BadgeColors colors = colorsOf(variant, palette);
    const auto capsule = ui::Shape::capsule(ui::CornerStyle::continuous);
    return ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = Space::x1}, {content})
        .font(typography.sans(typography.xs, FontWeight::medium))
        .foreground(colors.text)
        .lineLimit(1)
        .padding(ui::Edges::horizontal, Space::x2)
        .padding(ui::Edges::vertical, Space::x0_5)
        .background(colors.fill, capsule)
        .overlay(capsule.strokeBorder(colors.border, 1))
        .clipShape(capsule)
        .environment<SednikIconSizeKey>(12)
        .fixedSize(true, false);
}

ui::View SednikBadge::make(ui::View content, SednikBadgeVariant variant)
{
    return ui::component(SednikBadge{variant, std::move(content)});
}

ui::View SednikBadge::titled(std::string title, SednikBadgeVariant variant)
{
    return make(ui::text(std::move(title)), variant);
}

ui::View SednikBadge::titled(std::string title, std::string systemImage, SednikBadgeVariant variant)
{
    return make(sednikBadgeIconLabel({std::move(title), std::move(systemImage), std::nullopt}), variant);
}

ui::View SednikBadge::titled(std::string title, std::string systemImage, const Color& iconTint,
                             SednikBadgeVariant variant)
{
    return make(sednikBadgeIconLabel({std::move(title), std::move(systemImage), iconTint}), variant);
}

} // namespace tarnwick::design
