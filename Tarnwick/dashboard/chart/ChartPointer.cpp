#include "dashboard/chart/ChartPointer.h"

#include "ui/Views.h"

namespace tarnwick::dashboard::chart {

ui::View trackPointer(std::function<void(const QPointF&)> moved, std::function<void()> exited)
{
    return ui::color(ui::Paint::clear())
        .contentShape(ui::Shape::rectangle())
        .onHoverLocation([moved = std::move(moved), exited = std::move(exited)](std::optional<QPointF> location) {
            if (location) {
                if (moved)
                    moved(*location);
            } else if (exited) {
                exited();
            }
        });
}

} // namespace tarnwick::dashboard::chart
