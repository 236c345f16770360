#include "menubar/QuietProvidersRow.h"

#include "design/TarnwickPalette.h"
#include "menubar/BrandLogo.h"
#include "ui/Views.h"

#include <functional>

namespace tarnwick::menubar {
namespace {

std::string joinedNames(const std::vector<limits::ProviderSnapshot>& snapshots, std::string_view separator)
{
    std::string names;
    for (const auto& snapshot : snapshots) {
        if (!names.empty())
            names += separator;
        names += snapshot.provider.name;
    }
    return names;
}

} // namespace

std::string QuietProvidersRow::text(const std::vector<limits::ProviderSnapshot>& snapshots)
{
    return joinedNames(snapshots, " · ") + " — plenty left";
}

std::string QuietProvidersRow::accessibilityLabel(const std::vector<limits::ProviderSnapshot>& snapshots)
{
    return joinedNames(snapshots, " and ") + " have plenty left";
}

ui::View QuietProvidersRow::body(ui::Context& context) const
{
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    return ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 8},
                      {
                          ui::hstack({.spacing = -5},
                                     {ui::forEach(
                                         snapshots,
                                         [](const limits::ProviderSnapshot& snapshot) {
                                             return std::hash<limits::ProviderIdentity>{}(snapshot.provider);
                                         },
                                         [](const limits::ProviderSnapshot& snapshot) {
                                             return brandLogo(snapshot.provider, 17);
                                         })}),
                          ui::text(text(snapshots)).font({.size = 11}).foreground(palette.secondary).lineLimit(1),
                          ui::spacer(),
                      })
        .padding(ui::Edges::horizontal, 6)
        .accessibilityElement(ui::AccessibilityChildren::combine)
        .accessibilityLabel(accessibilityLabel(snapshots));
}

ui::View quietProvidersRow(std::vector<limits::ProviderSnapshot> snapshots)
{
    return ui::component(QuietProvidersRow{std::move(snapshots)});
}

} // namespace tarnwick::menubar
