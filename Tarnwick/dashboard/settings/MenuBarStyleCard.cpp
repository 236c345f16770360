#include "dashboard/settings/MenuBarStyleCard.h"

#include "dashboard/frame/ChoiceGroup.h"
#include "design/TarnwickPalette.h"
#include "design/kit/SednikBareButtonStyle.h"
#include "menubar/StatusMeterRenderer.h"
#include "ui/Views.h"

#include <string>

namespace tarnwick::dashboard {

namespace {

limits::ProviderSnapshot sample(limits::ProviderIdentity provider, std::string plan, double used,
                                std::string windowTitle, double resetsIn, platform::Date now)
{
    limits::ProviderSnapshot snapshot;
    snapshot.provider = std::move(provider);
    snapshot.plan = std::move(plan);
    snapshot.generalUsedPercent = used;
    snapshot.windows = {limits::UsageWindow{std::move(windowTitle), used, now.adding(resetsIn)}};
    snapshot.updatedAt = now;
    snapshot.isLive = true;
    return snapshot;
}

} // namespace

const limits::LimitsState& MenuBarStyleCard::sampleState(platform::Date now)
{
    static const limits::LimitsState state{{
        sample(limits::ProviderIdentity::codex(), "Pro", 97, "All models · week", 518'400, now),
        sample(limits::ProviderIdentity::claude(), "Max 20×", 42, "Fable · week", 172'800, now),
    }};
    return state;
}

QImage MenuBarStyleCard::preview(app::MenuBarStyle style, bool colorizeOnlyWhenLow, platform::Date now,
                                 const design::Color& label, double scale)
{
    return menubar::StatusMeterRenderer::render(sampleState(now), style, colorizeOnlyWhenLow, now)
        .image.render(scale, label);
}

ui::View MenuBarStyleCard::body(ui::Context& context) const
{
    const auto scheme = context.get<ui::ColorSchemeKey>();
    const auto palette = design::TarnwickPalette::resolve(scheme);
    const auto shape = ui::Shape::roundedRectangle(10);
    const design::Color fill =
        selected ? palette.valueViolet.opacity(scheme == design::ColorScheme::dark ? 0.16 : 0.1) : palette.surface;
    const auto outline =
        selected ? shape.stroke(palette.valueViolet.opacity(0.65), 1.5) : shape.stroke(palette.border, 1);

    const auto label =
        ui::vstack({.alignment = ui::HorizontalAlignment::center, .spacing = 7},
                   {
                       ui::image(preview(style, colorizeOnlyWhenLow, now, palette.text, 2)).frame({.height = 24}),
                       ui::text(std::string(app::displayName(style)))
                           .font({.size = 11, .weight = design::FontWeight::semibold})
                           .foreground(selected ? palette.text : palette.secondary),
                       ui::text(std::string(app::detail(style)))
                           .font({.size = 9})
                           .foreground(palette.tertiary)
                           .multilineTextAlignment(ui::TextAlignment::center)
                           .frame({.height = 22, .alignment = ui::Alignment::top}),
                   })
            .frame(ui::View::FlexibleFrame{.maxWidth = ui::infinity})
            .padding(ui::Edges::vertical, 10)
            .padding(ui::Edges::horizontal, 6)
            .background(ui::Paint(fill), shape)
            .overlay(outline)
            .contentShape(shape);
    // One choice of a group: read as a radio button, checked when chosen; the checked state is what
    // says the choice.
    return ui::button(choose, label)
        .buttonStyle(design::SednikBareButtonStyle::sednikBare())
        .focusable(focus)
        .accessibilityElement(ui::AccessibilityChildren::combine)
        .accessibilityLabel(accessibilityLabel(style))
        .accessibilityTraits(ui::AccessibilityTraits::radioButton |
                             (selected ? ui::AccessibilityTraits::selected | ui::AccessibilityTraits::checked
                                       : ui::AccessibilityTraits::none));
}

ui::View MenuBarStyleCards::body(ui::Context& context) const
{
    std::vector<std::function<void()>> presses;
    std::optional<std::size_t> chosenIndex;
    for (const auto style : app::allMenuBarStyles) {
        if (style == chosen)
            chosenIndex = presses.size();
        presses.push_back([choose = choose, style] {
            if (choose)
                choose(style);
        });
    }
    auto focus = choiceGroupFocus(context, presses, chosenIndex);
    std::vector<ui::View> cards;
    for (std::size_t i = 0; i < presses.size(); ++i) {
        const auto style = app::allMenuBarStyles[i];
        cards.push_back(ui::component(MenuBarStyleCard{.style = style,
                                                       .selected = style == chosen,
                                                       .colorizeOnlyWhenLow = colorizeOnlyWhenLow,
                                                       .now = now,
                                                       .choose = presses[i],
                                                       .focus = std::move(focus[i])})
                            .id(ui::IdKey(app::rawValue(style))));
    }
    return ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 10}, std::move(cards))
        .accessibilityElement(ui::AccessibilityChildren::contain)
        .accessibilityLabel("Tray style");
}

std::string MenuBarStyleCard::accessibilityLabel(app::MenuBarStyle style)
{
    return std::string(app::displayName(style)) + " tray style";
}

} // namespace tarnwick::dashboard
