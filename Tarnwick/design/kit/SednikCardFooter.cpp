#include "design/kit/SednikCardFooter.h"

#include "design/Space.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View SednikCardFooter::body(ui::Context&) const
{
    return ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = Space::x2}, {content})
        .frame(ui::View::FlexibleFrame{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading})
        .padding(ui::Edges::horizontal, Space::x6);
}

ui::View sednikCardFooter(ui::View content)
{
    return ui::component(SednikCardFooter{std::move(content)});
}

} // namespace tarnwick::design
