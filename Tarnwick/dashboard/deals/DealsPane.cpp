#include "dashboard/deals/DealsPane.h"

#include "analytics/TarnwickFormat.h"
#include "dashboard/frame/PaneFrame.h"
#include "menubar/BrandLogo.h"
#include "model/AppModel.h"
#include "model/AppModelKey.h"
#include "ui/Views.h"

#include <vector>

namespace tarnwick::dashboard {

DealKindLook DealsPane::kindLook(limits::DealKind kind, const design::TarnwickPalette& palette)
{
    std::string chip(limits::displayName(kind));
    switch (kind) {
    case limits::DealKind::reset:
        return {chip, palette.codex.opacity(0.9), palette.border};
    case limits::DealKind::boost:
        return {chip, palette.good, palette.good.opacity(0.4)};
    case limits::DealKind::nerf:
        return {chip, palette.critical, palette.critical.opacity(0.4)};
    }
    return {chip, palette.codex.opacity(0.9), palette.border};
}

std::optional<std::string> DealsPane::untilText(const limits::DealEvent& event, platform::Date now)
{
    if (!event.expiresAt || !(*event.expiresAt > now))
        return std::nullopt;
    return "until " + analytics::TarnwickFormat::resetPhrase(event.expiresAt, now);
}

std::string DealsPane::spokenCard(const limits::DealEvent& event, platform::Date now)
{
    std::string spoken;
    const auto add = [&spoken](std::string_view part) {
        if (part.empty())
            return;
        if (!spoken.empty())
            spoken += std::string_view(".!?").find(spoken.back()) == std::string_view::npos ? ". " : " ";
        spoken.append(part);
    };
    add(std::string(limits::displayName(event.kind)) + " from " + std::string(limits::displayName(event.provider)) +
        ", " + analytics::TarnwickFormat::agePhrase(event.detectedAt, now));
    add(event.title);
    add(event.detail);
    if (const auto until = untilText(event, now))
        add("Lasts " + *until);
    add(event.source);
    return spoken;
}

ui::View DealCard::body(ui::Context& context) const
{
    const auto scheme = context.get<ui::ColorSchemeKey>();
    const auto palette = design::TarnwickPalette::resolve(scheme);
    const auto look = DealsPane::kindLook(event.kind, palette);
    const auto until = DealsPane::untilText(event, now);
    const auto shape = ui::Shape::roundedRectangle(13);
    const auto chip = ui::text(look.chipText)
                          .font({.size = 9, .weight = design::FontWeight::heavy})
                          .kerning(0.8)
                          .textCase(ui::TextCase::uppercase)
                          .foreground(scheme == design::ColorScheme::dark ? design::Color::black() : design::Color::white())
                          .padding(ui::EdgeInsets{.top = 2.5, .leading = 7, .bottom = 2.5, .trailing = 7})
                          .background(ui::Paint(look.chipFill), ui::Shape::roundedRectangle(5));
    return ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 8},
                      {
                          ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 8},
                                     {
                                         chip,
                                         menubar::brandLogo(event.provider, 16),
                                         ui::spacer(),
                                         until ? ui::text(*until)
                                                     .font({.size = 10.5, .design = design::FontDescription::Design::monospaced})
                                                     .foreground(palette.ink(palette.planGold))
                                               : ui::View(),
                                         ui::text(analytics::TarnwickFormat::agePhrase(event.detectedAt, now))
                                             .font({.size = 10.5})
                                             .foreground(palette.tertiary),
                                     }),
                          ui::text(event.title).font({.size = 14.5, .weight = design::FontWeight::semibold}),
                          ui::text(event.detail).font({.size = 12}).foreground(palette.secondary).fixedSize(false, true),
                          ui::text(event.source).font({.size = 10.5}).foreground(palette.tertiary),
                      })
        .padding(15)
        .background(ui::Paint(palette.surface), shape)
        .overlay(shape.stroke(look.border, 1))
        .accessibilityElement()
        .accessibilityLabel(DealsPane::spokenCard(event, now));
}

ui::View DealsPane::body(ui::Context& context) const
{
    const auto& model = context.get<app::AppModelKey>();
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    const auto events = model ? model->dealEvents() : std::vector<limits::DealEvent>{};
    const auto now = model ? model->clock().now() : platform::Date{};

    ui::View list;
    if (events.empty()) {
        list = ui::vstack({.alignment = ui::HorizontalAlignment::center, .spacing = 12},
                          {
                              ui::symbol("tag").font({.size = 30}).foreground(palette.secondary),
                              ui::text(std::string(emptyTitle)).font({.size = 15, .weight = design::FontWeight::semibold}),
                              ui::text(std::string(emptyDetail))
                                  .font({.size = 12})
                                  .foreground(palette.secondary)
                                  .multilineTextAlignment(ui::TextAlignment::center)
                                  .frame(ui::View::FlexibleFrame{.maxWidth = 400}),
                          })
                   .frame(ui::View::FlexibleFrame{.maxWidth = ui::infinity})
                   .padding(ui::Edges::vertical, 70);
    } else {
        list = ui::forEach(events, [](const limits::DealEvent& event) { return event.id; },
                           [now](const limits::DealEvent& event) { return ui::component(DealCard{event, now}); });
    }
    return paneFrame({
        paneHeader(std::string(title), std::string(subtitle)),
        list,
        ui::text(std::string(footnote)).font({.size = 10.5}).foreground(palette.tertiary).padding(ui::Edges::top, 6),
    });
}

} // namespace tarnwick::dashboard
