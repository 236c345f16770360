#include "dashboard/settings/SettingsPane.h"

#include "app/AppModel.h"
#include "app/AppModelKey.h"
#include "dashboard/frame/PaneFrame.h"
#include "dashboard/frame/PlaceholderPane.h"
#include "dashboard/settings/CompanionCard.h"
#include "dashboard/settings/ProvidersCard.h"

#include "ui/Views.h"

#include <string>

namespace tarnwick::dashboard {

ui::View SettingsPane::body(ui::Context& context) const
{
    const auto& model = context.get<app::AppModelKey>();
    const auto section = model ? model->settingsSection.get() : app::SettingsSection::providers;
    switch (section) {
    case app::SettingsSection::providers:
        return paneFrame({paneHeader(std::string(app::title(section))), ui::component(ProvidersCard{})});
    case app::SettingsSection::companion:
        return paneFrame({paneHeader(std::string(app::title(section))), ui::component(CompanionCard{})});
    default:
        return placeholderPane("Settings", std::string(app::title(section)));
    }
}

} // namespace tarnwick::dashboard
