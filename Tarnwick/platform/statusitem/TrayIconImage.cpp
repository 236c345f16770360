#include "platform/statusitem/TrayIconImage.h"

#include "platform/statusitem/StatusImageQt.h"

#include <QPainter>
#include <algorithm>
#include <array>

namespace tarnwick::platform {

namespace {
// Panel icon sizes of the common trays, in pixels.
constexpr std::array<int, 6> traySides{16, 22, 24, 32, 44, 48};
} // namespace

QImage squareTrayIcon(const QImage& image, int side)
{
    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    if (!image.isNull() && side > 0) {
        const double scale = std::min(double(side) / image.width(), double(side) / image.height());
        const QSizeF size(image.width() * scale, image.height() * scale);
        const QRectF target(QPointF((side - size.width()) / 2, (side - size.height()) / 2), size);
        QPainter painter(&square);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, image);
    }
    return square.convertToFormat(QImage::Format_ARGB32);
}

std::vector<QImage> trayIconSquares(const StatusImage& oneX, const StatusImage& twoX)
{
    const QImage small = toQImage(oneX.isNull() ? twoX : oneX);
    const QImage large = toQImage(twoX.isNull() ? oneX : twoX);
    if (small.isNull())
        return {};
    std::vector<QImage> squares;
    for (const int side : traySides)
        squares.push_back(squareTrayIcon(side < 32 ? small : large, side));
    return squares;
}

} // namespace tarnwick::platform
