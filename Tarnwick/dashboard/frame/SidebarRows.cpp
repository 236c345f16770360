#include "dashboard/frame/SidebarRows.h"

#include "design/TarnwickPalette.h"
#include "design/kit/SednikBareButtonStyle.h"
#include "ui/Views.h"

#include <optional>

namespace tarnwick::dashboard {

namespace {

struct RowParts
{
    std::string icon;
    std::optional<design::Color> iconColor; // absent: the row's foreground
    std::string title;
    bool active = false;
    std::function<void()> press;
    std::optional<ui::Binding<bool>> focused;
};

// The hover fill behind a row: text at 6 % while hovered and not active, fading over 0.14 s.
ui::View withHover(const ui::View& button, ui::Binding<bool> hovering, bool showsFill,
                   const design::TarnwickPalette& palette)
{
    const bool hovered = hovering.get();
    return button
        .background(ui::Paint(palette.text.opacity(hovered && showsFill ? 0.06 : 0)), ui::Shape::roundedRectangle(7))
        .onHover([hovering](bool inside) { hovering.set(inside); })
        .animation(ui::Animation::easeOut(0.14), hovered);
}

ui::View row(const RowParts& parts, ui::Context& context)
{
    const auto scheme = context.get<ui::ColorSchemeKey>();
    const auto palette = design::TarnwickPalette::resolve(scheme);
    auto hovering = context.state(false);
    const design::Color foreground = parts.active ? palette.text : palette.secondary;
    const double activeFill = scheme == design::ColorScheme::dark ? 0.22 : 0.14;
    auto icon = ui::symbol(parts.icon).font({.size = 12.5, .weight = design::FontWeight::medium});
    if (parts.iconColor)
        icon = icon.foreground(*parts.iconColor);
    const auto label =
        ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 9},
                   {
                       icon.frame({.width = 18}),
                       ui::text(parts.title)
                           .font({.size = 13, .weight = design::FontWeight::medium})
                           .lineLimit(1),
                       ui::spacer(),
                   })
            .foreground(foreground)
            .padding(ui::EdgeInsets{.top = 7, .leading = 10, .bottom = 7, .trailing = 10})
            .background(ui::Paint(palette.valueViolet.opacity(parts.active ? activeFill : 0)),
                        ui::Shape::roundedRectangle(7))
            .overlay(ui::Shape::roundedRectangle(8).stroke(palette.valueViolet.opacity(parts.active ? 0.4 : 0), 1))
            .contentShape(ui::Shape::roundedRectangle(8));
    // Every row the same shape, so the active one can take focus through its binding; the focused
    // view is the row's element.
    return withHover(ui::button(parts.press, label)
                         .buttonStyle(design::SednikBareButtonStyle::sednikBare())
                         .focusable({.focused = parts.focused})
                         .accessibilityElement(ui::AccessibilityChildren::combine)
                         .accessibilityTraits(ui::AccessibilityTraits::tab |
                                              (parts.active ? ui::AccessibilityTraits::selected
                                                            : ui::AccessibilityTraits::none)),
                     hovering, !parts.active, palette);
}

} // namespace

std::string SidebarItem::iconName(app::AppTab tab, bool active)
{
    std::string name(app::icon(tab));
    const bool hasFill = tab == app::AppTab::overview || tab == app::AppTab::deals || tab == app::AppTab::models;
    return active && hasFill ? name + ".fill" : name;
}

ui::View SidebarItem::body(ui::Context& context) const
{
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    std::optional<design::Color> iconColor = active ? palette.text : palette.secondary;
    if (badged)
        iconColor = palette.good;
    return row({iconName(tab, active), iconColor, std::string(app::title(tab)), active, press, focused}, context);
}

ui::View SettingsSidebarItem::body(ui::Context& context) const
{
    return row({std::string(app::icon(section)), std::nullopt, std::string(app::title(section)), active, press, focused},
               context);
}

ui::View SidebarBackItem::body(ui::Context& context) const
{
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    auto hovering = context.state(false);
    const auto label =
        ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 7},
                   {
                       ui::symbol("chevron.left").font({.size = 11, .weight = design::FontWeight::semibold}),
                       ui::text("Dashboard")
                           .font({.size = 13, .weight = design::FontWeight::semibold})
                           .lineLimit(1),
                       ui::spacer(),
                   })
            .foreground(hovering.get() ? palette.text : palette.secondary)
            .padding(ui::EdgeInsets{.top = 7, .leading = 10, .bottom = 7, .trailing = 10})
            .contentShape(ui::Shape::roundedRectangle(8));
    return withHover(ui::button(press, label).buttonStyle(design::SednikBareButtonStyle::sednikBare()), hovering, true,
                     palette)
        .help(help);
}

} // namespace tarnwick::dashboard
