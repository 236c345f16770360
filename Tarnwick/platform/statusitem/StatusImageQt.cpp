#include "platform/statusitem/StatusImageQt.h"

#include <cstring>

namespace tarnwick::platform {

StatusImage toStatusImage(const QImage& image)
{
    if (image.isNull())
        return {};
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    StatusImage out{argb.width(), argb.height(), {}};
    out.pixels.resize(std::size_t(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.pixels.data() + std::size_t(y) * out.width, argb.constScanLine(y),
                    std::size_t(out.width) * sizeof(std::uint32_t));
    return out;
}

QImage toQImage(const StatusImage& image)
{
    if (image.isNull())
        return {};
    QImage out(image.width, image.height, QImage::Format_ARGB32);
    for (int y = 0; y < image.height; ++y)
        std::memcpy(out.scanLine(y), image.pixels.data() + std::size_t(y) * image.width,
                    std::size_t(image.width) * sizeof(std::uint32_t));
    return out;
}

} // namespace tarnwick::platform
