#include "dashboard/settings/SettingToggle.h"

#include "design/TarnwickPalette.h"
#include "design/kit/SednikSwitch.h"
#include "ui/Views.h"

namespace tarnwick::dashboard {

ui::View SettingToggle::body(ui::Context& context) const
{
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    return ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 12},
                      {
                          ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 2},
                                     {
                                         ui::text(title).font({.size = 12.5, .weight = design::FontWeight::medium}),
                                         ui::text(subtitle).font({.size = 10.5}).foreground(palette.tertiary),
                                     })
                              .layoutPriority(1) // the texts take the width before the spacer
                              .accessibilityHidden(), // the switch reads them
                          ui::spacer(),
                          // The switch has no text of its own: it reads as the row's title.
                          design::sednikSwitch(isOn, design::SednikSwitchSize::small)
                              .accessibilityLabel(title)
                              .accessibilityHint(subtitle),
                      })
        .padding(ui::Edges::vertical, 3);
}

ui::View settingToggle(std::string title, std::string subtitle, ui::Binding<bool> isOn)
{
    return ui::component(SettingToggle{std::move(title), std::move(subtitle), std::move(isOn)});
}

} // namespace tarnwick::dashboard
