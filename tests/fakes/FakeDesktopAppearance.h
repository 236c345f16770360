#pragma once

// A desktop colour scheme and reduce-motion setting that tests change by hand.
#include "platform/appearance/DesktopAppearance.h"

#include <utility>

namespace tarnwick::testing {

class FakeDesktopAppearance final : public platform::DesktopAppearance
{
public:
    platform::DesktopColorScheme colorScheme() const override { return scheme; }
    bool reduceMotion() const override { return motionReduced; }
    void start(ChangeHandler onChange) override { m_onChange = std::move(onChange); }

    // Changes both values and tells the listener, as the desktop would.
    void change(platform::DesktopColorScheme newScheme, bool newReduceMotion)
    {
        scheme = newScheme;
        motionReduced = newReduceMotion;
        if (m_onChange)
            m_onChange();
    }

    platform::DesktopColorScheme scheme = platform::DesktopColorScheme::light;
    bool motionReduced = false;

private:
    ChangeHandler m_onChange;
};

} // namespace tarnwick::testing
