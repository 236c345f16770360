#pragma once

// The desktop's colour scheme and reduce-motion setting, kept current. Owned by the application
// delegate; main thread. Until the desktop answers, the scheme is light and motion is not reduced.
#include <functional>

namespace tarnwick::platform {

// A desktop without a preference counts as light.
enum class DesktopColorScheme
{
    light,
    dark,
};

class DesktopAppearance
{
public:
    using ChangeHandler = std::function<void()>;

    virtual ~DesktopAppearance() = default;

    virtual DesktopColorScheme colorScheme() const = 0;
    virtual bool reduceMotion() const = 0;

    // Starts following the desktop; `onChange` runs after either value changed.
    virtual void start(ChangeHandler onChange) = 0;
};

} // namespace tarnwick::platform
