#include "platform/window/X11WindowBackdrop.h"

#include "platform/window/X11Connection.h"

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace tarnwick::platform {

namespace {

// Whether the server keeps pixels of `depth` as 32-bit words, lowest byte first (blue, green, red,
// then alpha or padding): the layout of QImage's 32-bit formats on this machine.
bool storesAsImageDoes(xcb_connection_t* connection, std::uint8_t depth)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it))
        if (it.data->depth == depth)
            return it.data->bits_per_pixel == 32;
    return false;
}

} // namespace

void setWindowBackdrop(std::uintptr_t window, const std::function<QImage()>& draw)
{
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr || window == 0)
        return;
    const auto target = static_cast<xcb_window_t>(window);
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, target), nullptr), &std::free);
    if (!geometry || (geometry->depth != 24 && geometry->depth != 32) ||
        !storesAsImageDoes(connection, geometry->depth))
        return;
    QImage picture = draw();
    if (picture.isNull())
        return;
    picture = picture.convertToFormat(geometry->depth == 32 ? QImage::Format_ARGB32_Premultiplied
                                                            : QImage::Format_RGB32);
    const auto width = static_cast<std::uint16_t>(picture.width());
    const auto height = static_cast<std::uint16_t>(picture.height());

    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    xcb_create_pixmap(connection, geometry->depth, pixmap, target, width, height);
    const xcb_gcontext_t context = xcb_generate_id(connection);
    xcb_create_gc(connection, context, pixmap, 0, nullptr);
    // In bands of rows that each fit one request.
    const std::size_t stride = std::size_t(picture.bytesPerLine());
    const std::size_t room = std::size_t(xcb_get_maximum_request_length(connection)) * 4;
    const int rows = int(std::max<std::size_t>(1, (room - 64) / stride));
    for (int top = 0; top < picture.height(); top += rows) {
        const int band = std::min(rows, picture.height() - top);
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, context, width, std::uint16_t(band), 0,
                      std::int16_t(top), 0, geometry->depth, std::uint32_t(stride * std::size_t(band)),
                      picture.constScanLine(top));
    }
    xcb_free_gc(connection, context);
    // The window holds the pixmap from here on; it goes when the window lets it go.
    xcb_change_window_attributes(connection, target, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_free_pixmap(connection, pixmap);
    xcb_flush(connection);
}

void clearWindowBackdrop(std::uintptr_t window)
{
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr || window == 0)
        return;
    const std::uint32_t none = XCB_BACK_PIXMAP_NONE;
    xcb_change_window_attributes(connection, static_cast<xcb_window_t>(window), XCB_CW_BACK_PIXMAP, &none);
    xcb_flush(connection);
}

} // namespace tarnwick::platform
