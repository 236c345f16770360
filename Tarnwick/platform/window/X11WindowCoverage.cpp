#include "platform/window/X11WindowCoverage.h"

#include "platform/window/X11Connection.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace tarnwick::platform {

X11WindowCoverage::X11WindowCoverage()
{
    if (x11Connection() != nullptr)
        QCoreApplication::instance()->installNativeEventFilter(this);
}

X11WindowCoverage::~X11WindowCoverage()
{
    if (auto* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

void X11WindowCoverage::watch(std::uintptr_t window, std::function<void(bool covered)> changed)
{
    xcb_connection_t* x = x11Connection();
    if (x == nullptr || window == 0)
        return;
    const auto target = static_cast<xcb_window_t>(window);
    // The toolkit selected its own events on the window: add ours to them.
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, target), nullptr), &std::free);
    if (!attributes)
        return;
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    xcb_change_window_attributes(x, target, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);
    m_watched.insert_or_assign(target, std::move(changed));
}

void X11WindowCoverage::forget(std::uintptr_t window)
{
    m_watched.erase(static_cast<xcb_window_t>(window));
}

bool X11WindowCoverage::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || m_watched.empty())
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_VISIBILITY_NOTIFY)
        return false;
    const auto* visibility = reinterpret_cast<const xcb_visibility_notify_event_t*>(event);
    if (auto it = m_watched.find(visibility->window); it != m_watched.end() && it->second)
        it->second(visibility->state == XCB_VISIBILITY_FULLY_OBSCURED);
    return false; // the toolkit sees it too
}

} // namespace tarnwick::platform
