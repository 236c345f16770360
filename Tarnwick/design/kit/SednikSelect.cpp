#include "design/kit/SednikSelect.h"

#include "design/Space.h"
#include "design/kit/SednikBareButtonStyle.h"
#include "design/kit/SednikDropdownMenu.h"
#include "design/kit/SednikEnvironment.h"
#include "design/kit/SednikIcon.h"
#include "design/kit/SednikIconView.h"
#include "design/kit/SednikMenuItem.h"
#include "design/kit/SednikModifiers.h"
#include "design/kit/SednikRoot.h"
#include "ui/Transaction.h"
#include "ui/Views.h"

namespace tarnwick::design {
namespace {

// The line a menu item's text takes in the list's fixed row height.
constexpr double rowTextHeight = 18;

} // namespace

double sednikSelectPanelHeight(std::size_t rows)
{
    return (2 * Space::x1_5 + rowTextHeight) * double(rows) + 2 * Space::x1 + 2;
}

ui::View detail::sednikSelectBody(ui::Context& context, const SednikSelectParts& parts)
{
    auto isOpen = context.state(parts.startsOpen);
    const auto& palette = context.get<SednikPaletteKey>();
    const auto& theme = context.get<SednikThemeKey>();
    const bool isEnabled = context.get<ui::IsEnabledKey>();
    const double radius = theme.radius.md();
    const auto animation = ui::Animation::easeOut(0.12);

    const bool hasLabel = parts.currentLabel.has_value();
    auto label =
        ui::hstack(
            {.alignment = ui::VerticalAlignment::center, .spacing = Space::x2},
            {ui::text(parts.currentLabel.value_or(parts.placeholder))
                 .lineLimit(1)
                 .foreground(hasLabel ? palette.foreground : palette.mutedForeground),
             ui::spacer(Space::x2),
             sednikIconView(std::string(SednikIcon::chevronDown), 16).foreground(palette.mutedForeground.opacity(0.8))})
            .font(theme.typography.sans(parts.isCompact ? theme.typography.xs : theme.typography.sm))
            .padding(ui::Edges::horizontal, parts.isCompact ? Space::x2 : Space::x3)
            .frame({.height = parts.isCompact ? 28.0 : 36.0});
    // Without a width the trigger hugs its text, however much room it is offered.
    label = parts.width ? label.frame({.width = *parts.width}) : label.fixedSize(true, false);
    label = label
                .background(palette.isDark ? palette.input.opacity(0.3) : palette.background,
                            ui::Shape::roundedRectangle(radius, ui::CornerStyle::continuous))
                .apply(sednikBorder, isOpen.get() ? palette.ring : palette.input, 1, radius)
                .apply(sednikShadow, SednikShadow::xs())
                .contentShape(ui::Shape::rectangle());
    const auto trigger =
        ui::button([isOpen, animation] { ui::withAnimation(animation, [&] { isOpen.set(!isOpen.get()); }); }, label)
            .buttonStyle(SednikBareButtonStyle::sednikBare())
            .opacity(isEnabled ? 1 : 0.5);

    std::vector<ui::View> rows;
    for (const auto& row : parts.rows) {
        auto pick = [choose = row.choose, isOpen, animation] {
            if (choose)
                choose();
            ui::withAnimation(animation, [&] { isOpen.set(false); });
        };
        rows.push_back(
            sednikMenuItem(row.label, std::move(pick), {.isSelected = row.isSelected}).id(ui::IdKey(row.identity)));
    }
    const auto contentHeight = parts.edge == SednikOverlayEdge::top
                                   ? std::optional<double>(sednikSelectPanelHeight(parts.rows.size()))
                                   : std::nullopt;
    return sednikDropdownMenu(
        isOpen, trigger, ui::group(std::move(rows)),
        {.minWidth = parts.width.value_or(180), .edge = parts.edge, .contentHeight = contentHeight});
}

} // namespace tarnwick::design
