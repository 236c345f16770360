#include "dashboard/settings/SettingsPane.h"

#include "app/AppModel.h"
#include "app/AppModelKey.h"
#include "dashboard/frame/PlaceholderPane.h"

#include <string>

namespace tarnwick::dashboard {

ui::View SettingsPane::body(ui::Context& context) const
{
    const auto& model = context.get<app::AppModelKey>();
    const auto section = model ? model->settingsSection.get() : app::SettingsSection::providers;
    return placeholderPane("Settings", std::string(app::title(section)));
}

} // namespace tarnwick::dashboard
