#pragma once

// Window coverage on X11 (also XWayland): the server's VisibilityNotify events of the window. On
// other platforms nothing is ever reported. Needs the GUI application.
#include "platform/window/WindowCoverage.h"

#include <QAbstractNativeEventFilter>
#include <unordered_map>

namespace tarnwick::platform {

class X11WindowCoverage final : public WindowCoverage, private QAbstractNativeEventFilter
{
public:
    X11WindowCoverage();
    ~X11WindowCoverage() override;
    X11WindowCoverage(const X11WindowCoverage&) = delete;
    X11WindowCoverage& operator=(const X11WindowCoverage&) = delete;

    void watch(std::uintptr_t window, std::function<void(bool covered)> changed) override;
    void forget(std::uintptr_t window) override;

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    std::unordered_map<std::uint32_t, std::function<void(bool)>> m_watched;
};

} // namespace tarnwick::platform
