#include "design/kit/SednikIconView.h"

#include "ui/Views.h"

namespace tarnwick::design {

ui::View SednikIconView::body(ui::Context&) const
{
    FontDescription font;
    font.size = 0.86 * size;
    font.weight = weight;
    return ui::symbol(systemName).font(font).frame({.width = size, .height = size});
}

ui::View sednikIconView(std::string systemName, double size, FontWeight weight)
{
    return ui::component(SednikIconView{std::move(systemName), size, weight});
}

} // namespace tarnwick::design
