#include "menubar/MeterImage.h"

#include <cmath>

namespace tarnwick::menubar {

design::Color MeterInk::resolve(const design::Color& labelColor) const
{
    if (fixed)
        return *fixed;
    design::Color color = labelColor;
    color.alpha = labelAlpha;
    return color;
}

QImage MeterImage::render(double scale, const design::Color& label) const
{
    if (!std::isfinite(scale) || scale <= 0)
        scale = 1;
    const int width = std::max(1, static_cast<int>(std::ceil(size.width() * scale - 1e-9)));
    const int height = std::max(1, static_cast<int>(std::ceil(size.height() * scale - 1e-9)));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    if (draw) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        draw(painter, label);
    }
    return image;
}

} // namespace tarnwick::menubar
