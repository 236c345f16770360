#pragma once

// The desktop's colour scheme and reduce-motion setting from the desktop portal's Settings
// interface on the session bus: "org.freedesktop.appearance" "color-scheme" (1 = dark), GNOME's
// "enable-animations" off or KDE's "AnimationDurationFactor" 0 = reduce motion. Read once at
// start and kept current through SettingChanged; every call is asynchronous. Without a portal the
// values stay light and not reduced. Create on the thread that runs the Qt event loop.
#include "platform/appearance/DesktopAppearance.h"

#include <memory>

namespace tarnwick::platform {

class PortalDesktopAppearance final : public DesktopAppearance
{
public:
    PortalDesktopAppearance();
    ~PortalDesktopAppearance() override;
    PortalDesktopAppearance(const PortalDesktopAppearance&) = delete;
    PortalDesktopAppearance& operator=(const PortalDesktopAppearance&) = delete;

    DesktopColorScheme colorScheme() const override;
    bool reduceMotion() const override;
    void start(ChangeHandler onChange) override;

private:
    class Receiver;
    std::unique_ptr<Receiver> m_receiver;
};

} // namespace tarnwick::platform
