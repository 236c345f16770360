#include "design/kit/SednikTabs.h"

#include "design/SednikShadow.h"
#include "design/Space.h"
#include "design/kit/SednikArrowKeys.h"
#include "design/kit/SednikBareButtonStyle.h"
#include "design/kit/SednikEnvironment.h"
#include "design/kit/SednikModifiers.h"
#include "design/kit/SednikRoot.h"
#include "ui/Views.h"

#include <optional>

namespace tarnwick::design::detail {
namespace {

constexpr double rowHeight = 36;
constexpr double lineHeight = 2;

// The bounds of the selected tab, for the indicator drawn behind the row.
struct SelectedTabKey
{
    using Value = std::optional<ui::Anchor>;
    static Value defaultValue() { return std::nullopt; }
    static void reduce(Value& value, Value next)
    {
        if (!value)
            value = std::move(next);
    }
};

// One indicator for the whole row, at the selected tab's bounds: moving the selection under an
// animation slides and resizes it from the old tab to the new one.
ui::View indicator(SednikTabsVariant variant, const SednikPalette& palette, const SednikTheme& theme,
                   const std::optional<ui::Anchor>& selected, const ui::GeometryProxy& proxy)
{
    if (!selected)
        return {};
    QRectF rect = proxy.resolve(*selected);
    ui::View shape;
    if (variant == SednikTabsVariant::solid) {
        shape = ui::Shape::roundedRectangle(theme.radius.md(), ui::CornerStyle::continuous)
                    .fill(palette.background)
                    .apply(sednikShadow, SednikShadow::sm());
    } else {
        shape = ui::Shape::rectangle().fill(palette.foreground);
        rect.setTop(rect.bottom() - lineHeight);
    }
    return shape.frame({.width = rect.width(), .height = rect.height()})
        .offset(rect.x(), rect.y())
        .frame({.maxWidth = ui::infinity, .maxHeight = ui::infinity, .alignment = ui::Alignment::topLeading})
        .allowsHitTesting(false);
}

} // namespace

ui::View sednikTabsRow(ui::Context& context, SednikTabsVariant variant, const std::vector<SednikTab>& tabs)
{
    const auto& palette = context.get<SednikPaletteKey>();
    const auto& theme = context.get<SednikThemeKey>();
    const bool solid = variant == SednikTabsVariant::solid;
    const auto font = theme.typography.sans(theme.typography.sm, FontWeight::medium);

    std::vector<ui::View> row;
    row.reserve(tabs.size());
    std::vector<std::function<void()>> choices;
    std::optional<std::size_t> selected;
    for (const auto& tab : tabs) {
        if (tab.selected && !selected)
            selected = choices.size();
        choices.push_back(tab.choose);
        const ui::View label =
            ui::text(tab.label)
                .font(font)
                .foreground(tab.selected ? palette.foreground : palette.foreground.opacity(0.6))
                .padding(ui::Edges::horizontal, Space::x2)
                .frame({.maxHeight = ui::infinity})
                .anchorPreference<SelectedTabKey>(
                    [selected = tab.selected](const ui::Anchor& bounds) -> std::optional<ui::Anchor> {
                        if (selected)
                            return bounds;
                        return std::nullopt;
                    })
                .contentShape(ui::Shape::rectangle());
        row.push_back(
            ui::button(tab.choose, label).buttonStyle(SednikBareButtonStyle::sednikBare()).id(ui::IdKey(tab.key)));
    }
    const ui::View background =
        solid ? ui::Shape::roundedRectangle(theme.radius.lg(), ui::CornerStyle::continuous).fill(palette.muted)
              : ui::View();
    return ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = solid ? 0 : Space::x1}, std::move(row))
        .overlayPreferenceValue<SelectedTabKey>(
            [variant, palette, theme](const std::optional<ui::Anchor>& selected, const ui::GeometryProxy& proxy) {
                return indicator(variant, palette, theme, selected, proxy);
            },
            true)
        .padding(solid ? 3 : 0)
        .frame({.height = rowHeight})
        .background(background)
        .fixedSize(true, false)
        .focusable({.onKeyPress = sednikArrowKeyChoice(std::move(choices), selected)})
        .environment<ui::FocusRingKey>(sednikFocusRingStyle(
            palette, ui::Shape::roundedRectangle(solid ? theme.radius.lg() : theme.radius.md(),
                                                 ui::CornerStyle::continuous)));
}

} // namespace tarnwick::design::detail
