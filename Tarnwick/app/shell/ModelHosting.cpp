#include "app/shell/ModelHosting.h"

#include "app/AppModelKey.h"
#include "ui/EnvironmentValues.h"

namespace tarnwick::app {

platform::Connection hostModel(ui::HostView& host, const std::shared_ptr<AppModel>& model)
{
    host.setEnvironment(host.scene().environment().with<AppModelKey>(model));
    host.scheduleUpdate();
    return model->willChange.connect([&host] { host.scene().invalidate(); });
}

void setHostAppearance(ui::HostView& host, design::ColorScheme scheme, bool reduceMotion)
{
    host.setEnvironment(
        host.scene().environment().with<ui::ColorSchemeKey>(scheme).with<ui::ReduceMotionKey>(reduceMotion));
    host.scheduleUpdate();
}

} // namespace tarnwick::app
