#include "design/kit/SednikCardContent.h"

#include "design/Space.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View SednikCardContent::body(ui::Context&) const
{
    return ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = Space::x4}, {content})
        .frame(ui::View::FlexibleFrame{.maxWidth = ui::infinity, .alignment = ui::Alignment::leading})
        .padding(ui::Edges::horizontal, Space::x6);
}

ui::View sednikCardContent(ui::View content)
{
    return ui::component(SednikCardContent{std::move(content)});
}

} // namespace tarnwick::design
