#include "design/kit/SednikCardHeader.h"

#include "design/Space.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View SednikCardHeader::body(ui::Context&) const
{
    return ui::hstack({.alignment = ui::VerticalAlignment::top, .spacing = Space::x4},
                      {ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = Space::x1_5}, {content}),
                       ui::spacer(0), action})
        .padding(ui::Edges::horizontal, Space::x6);
}

ui::View sednikCardHeader(ui::View content, ui::View action)
{
    return ui::component(SednikCardHeader{std::move(content), std::move(action)});
}

} // namespace tarnwick::design
