#include "design/kit/SednikDisclosureChevron.h"

#include "design/kit/SednikIcon.h"
#include "design/kit/SednikIconView.h"
#include "ui/Views.h"

#include <numbers>

namespace tarnwick::design {

ui::View SednikDisclosureChevron::body(ui::Context&) const
{
    return sednikIconView(std::string(SednikIcon::chevronDown), size)
        .rotationEffect(isOpen ? std::numbers::pi : 0)
        .animation(ui::Animation::easeOut(0.2), isOpen);
}

ui::View sednikDisclosureChevron(bool isOpen, double size)
{
    return ui::component(SednikDisclosureChevron{isOpen, size});
}

} // namespace tarnwick::design
