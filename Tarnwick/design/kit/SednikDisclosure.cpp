#include "design/kit/SednikDisclosure.h"

#include "design/kit/SednikCollapsible.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View SednikDisclosure::body(ui::Context& context) const
{
    return sednikCollapsible(context.state(defaultOpen), trigger, content, {.spacing = spacing});
}

ui::View sednikDisclosure(std::function<ui::View(bool isOpen)> trigger, ui::View content,
                          SednikDisclosureOptions options)
{
    return ui::component(
        SednikDisclosure{options.defaultOpen, options.spacing, std::move(trigger), std::move(content)});
}

} // namespace tarnwick::design
