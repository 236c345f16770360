#include "design/kit/SednikDisclosure.h"

#include "design/kit/SednikCollapsible.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View SednikDisclosure::body(ui::Context& context) const
{
    return sednikCollapsible(context.state(defaultOpen), trigger, content, spacing);
}

ui::View sednikDisclosure(std::function<ui::View(bool isOpen)> trigger, ui::View content, bool defaultOpen,
                          double spacing)
{
    return ui::component(SednikDisclosure{defaultOpen, spacing, std::move(trigger), std::move(content)});
}

} // namespace tarnwick::design
