#include "dashboard/frame/SyncButton.h"

#include "design/kit/SednikButton.h"
#include "ui/Views.h"

#include <numbers>
#include <utility>

namespace tarnwick::dashboard {

ui::View SyncButton::body(ui::Context& context) const
{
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
                                      press,
                                      content)
        .disabled(busy)
        .help(help);
}

ui::View syncButton(SyncButton button)
{
    return ui::component(std::move(button));
}

} // namespace tarnwick::dashboard
