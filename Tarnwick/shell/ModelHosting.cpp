#include "shell/ModelHosting.h"

#include "menubar/PanelEnvironment.h"
#include "model/AppModelKey.h"
#include "ui/EnvironmentValues.h"

namespace tarnwick::app {

platform::Connection hostModel(ui::HostView& host, const std::shared_ptr<AppModel>& model,
                               std::shared_ptr<platform::Clipboard> clipboard)
{
    host.setEnvironment(
        host.scene().environment().with<AppModelKey>(model).with<menubar::ClipboardKey>(std::move(clipboard)));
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
