#pragma once

// The three avatar diameters.
#include <array>

namespace tarnwick::design {

enum class SednikAvatarSize
{
    small,
    medium,
    large,
};

inline constexpr std::array<SednikAvatarSize, 3> allSednikAvatarSizes{SednikAvatarSize::small, SednikAvatarSize::medium,
                                                                      SednikAvatarSize::large};

// Points.
constexpr double dimension(SednikAvatarSize size)
{
    switch (size) {
    case SednikAvatarSize::small:
        return 24;
    case SednikAvatarSize::large:
        return 40;
    case SednikAvatarSize::medium:
        break;
    }
    return 32;
}

} // namespace tarnwick::design
