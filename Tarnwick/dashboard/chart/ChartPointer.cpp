#include "dashboard/chart/ChartPointer.h"

#include "ui/Views.h"

namespace tarnwick::dashboard::chart {

ui::View trackPointer(std::function<void(const QPointF&)> moved, std::function<void()> exited)
{
    (void)moved;
    return ui::color(ui::Paint::clear())
        .contentShape(ui::Shape::rectangle())
        .onHover([exited = std::move(exited)](bool inside) {
            if (!inside && exited)
                exited();
        });
}

} // namespace tarnwick::dashboard::chart
