#include "app/shell/PanelContent.h"

#include "app/AppModel.h"
#include "app/AppModelKey.h"
#include "design/TarnwickPalette.h"
#include "ui/Views.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace tarnwick::app {

namespace {

struct PanelStandIn
{
    PanelActions actions;

    ui::View body(ui::Context& context) const
    {
        const auto& model = context.get<AppModelKey>();
        std::vector<ui::View> rows;
        if (model) {
            for (const auto& snapshot : model->limits.get().providers) {
                const auto left = snapshot.remainingPercent();
                rows.push_back(ui::hstack({
                    ui::text(snapshot.provider.name).font({.size = 13, .weight = design::FontWeight::semibold}),
                    ui::spacer(),
                    ui::text(left ? std::to_string(std::lround(*left)) + "% left"
                                  : snapshot.statusMessage.value_or("waiting")),
                }));
            }
        }
        rows.push_back(ui::button(actions.openDashboard, ui::text("Open Tarnwick")));
        const auto resize = actions.resizePanel;
        return ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 10}, std::move(rows))
            .padding(16)
            .background(ui::Paint(design::Color{0.16, 0.17, 0.20, 1}), ui::Shape::roundedRectangle(12))
            .foreground(ui::Paint(design::Color{0.95, 0.95, 0.96, 1}))
            .frame(ui::View::FlexibleFrame{.maxWidth = INFINITY, .alignment = ui::Alignment::top});
    }
};

} // namespace

ui::View quickPanelContent(PanelActions actions)
{
    return ui::component(PanelStandIn{std::move(actions)});
}

TrayMeter trayMeter(const limits::LimitsState& state, const SettingsStore&, QColor labelColor, double scale)
{
    // One 4-point bar per provider, filled by the share left, 2.5 points apart.
    const auto& providers = state.providers;
    const int bars = std::max<int>(1, int(providers.size()));
    const double width = bars * 4 + (bars - 1) * 2.5 + 4;
    QImage image(int(std::ceil(width * scale)), int(std::ceil(18 * scale)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < bars; ++i) {
        const double x = 2 + i * 6.5;
        QPainterPath track;
        track.addRoundedRect(QRectF(x, 2, 4, 14), 2, 2);
        QColor dim = labelColor;
        dim.setAlphaF(0.3);
        painter.fillPath(track, dim);
        const double left = i < int(providers.size()) ? providers[i].remainingPercent().value_or(0) : 0;
        const double fill = 14 * std::clamp(left / 100, 0.0, 1.0);
        QPainterPath bar;
        bar.addRoundedRect(QRectF(x, 16 - fill, 4, fill), 2, 2);
        painter.fillPath(bar, labelColor);
    }
    return {image, width + 6};
}

} // namespace tarnwick::app
