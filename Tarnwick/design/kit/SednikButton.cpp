#include "design/kit/SednikButton.h"

#include "design/kit/SednikButtonStyle.h"
#include "design/kit/SednikEnvironment.h"
#include "design/kit/SednikIconView.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View SednikButton::body(ui::Context&) const
{
    return ui::button(action, label)
        .buttonStyle(std::make_shared<SednikButtonStyle>(
            SednikButtonOptions{.variant = variant, .size = size, .fillsWidth = fillsWidth, .hasIcon = hasIcon}));
}

ui::View SednikButton::make(const SednikButtonOptions& options, std::function<void()> action, ui::View label)
{
    return ui::component(SednikButton{options.variant, options.size, options.hasIcon, options.fillsWidth,
                                      std::move(action), std::move(label)});
}

ui::View SednikButton::titled(std::string title, const SednikButtonOptions& options, std::function<void()> action)
{
    return make(options, std::move(action), ui::text(std::move(title)));
}

ui::View SednikButton::titled(std::string title, std::string systemImage, const SednikButtonOptions& options,
                              std::function<void()> action)
{
    auto withIcon = options;
    withIcon.hasIcon = true;
    return make(withIcon, std::move(action),
                ui::component(SednikButtonIconLabel{std::move(title), std::move(systemImage), gap(options.size)}));
}

ui::View SednikButton::icon(std::string systemImage, std::function<void()> action, SednikButtonVariant variant,
                            SednikButtonSize size)
{
    return make({.variant = variant, .size = size, .hasIcon = true}, std::move(action),
                ui::component(SednikButtonIconLabel{std::nullopt, std::move(systemImage), gap(size)}));
}

ui::View SednikButtonIconLabel::body(ui::Context& context) const
{
    const double size = context.get<SednikIconSizeKey>();
    return ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = title ? gap : 0},
                      {sednikIconView(systemImage, size), ui::when(title.has_value(), ui::text(title.value_or("")))});
}

} // namespace tarnwick::design
