#include "platform/statusitem/ScreenPoint.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace tarnwick::platform {

QPoint screenPointFromTray(int x, int y)
{
    if (x == 0 && y == 0)
        return QCursor::pos();
    const QPoint native(x, y);
    // A scaled screen keeps its origin; only distances from it shrink.
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect logical = screen->geometry();
        const double ratio = screen->devicePixelRatio();
        const QRect nativeRect(logical.topLeft(), logical.size() * ratio);
        if (nativeRect.contains(native))
            return logical.topLeft() + (native - logical.topLeft()) / ratio;
    }
    return native;
}

} // namespace tarnwick::platform
