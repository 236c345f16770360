#include "dashboard/frame/SyncButton.h"

#include "design/kit/SednikButton.h"
#include "model/AppModel.h"
#include "model/AppModelKey.h"
#include "model/ModelAction.h"
#include "ui/Views.h"

#include <numbers>

namespace tarnwick::dashboard {

bool SyncButton::isBusy(const app::AppModel& model)
{
    return model.isIndexingHistory.get() || model.isSyncingLimits.get();
}

void SyncButton::press(app::AppModel& model)
{
    if (!isBusy(model))
        model.refreshAll(true);
}

ui::View SyncButton::body(ui::Context& context) const
{
    const auto& model = context.get<app::AppModelKey>();
    if (!model)
        return {};
    const bool busy = isBusy(*model);
    const bool spins = busy && !context.get<ui::ReduceMotionKey>();
    const auto spin = spins ? ui::Animation::linear(0.9).repeatForever(false) : ui::Animation::easeOut(0.16);
    const auto content = ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 7},
                                  {
                                      ui::symbol("arrow.triangle.2.circlepath")
                                          .rotationEffect(spins ? 2 * std::numbers::pi : 0)
                                          .animation(spin, busy),
                                      ui::text(label(busy)).lineLimit(1).fixedSize(),
                                  });
    return design::SednikButton::make({.variant = design::SednikButtonVariant::outline,
                                       .size = design::SednikButtonSize::small,
                                       .hasIcon = true},
                                      app::onModel(model, press),
                                      content)
        .disabled(busy)
        .help(help);
}

ui::View syncButton()
{
    return ui::component(SyncButton{});
}

} // namespace tarnwick::dashboard
