#pragma once

// The eight sizes of a kit button and their measurements in points (on the 4-point Space scale).
#include "design/Space.h"

#include <array>

namespace tarnwick::design {

enum class SednikButtonSize
{
    medium,
    xs,
    small,
    large,
    icon,
    iconXS,
    iconSM,
    iconLG,
};

inline constexpr std::array<SednikButtonSize, 8> allSednikButtonSizes{
    SednikButtonSize::medium, SednikButtonSize::xs,     SednikButtonSize::small,  SednikButtonSize::large,
    SednikButtonSize::icon,   SednikButtonSize::iconXS, SednikButtonSize::iconSM, SednikButtonSize::iconLG,
};

constexpr bool isIconOnly(SednikButtonSize size)
{
    return size == SednikButtonSize::icon || size == SednikButtonSize::iconXS || size == SednikButtonSize::iconSM ||
           size == SednikButtonSize::iconLG;
}

constexpr bool isSmallText(SednikButtonSize size)
{
    return size == SednikButtonSize::xs || size == SednikButtonSize::iconXS;
}

constexpr double height(SednikButtonSize size)
{
    switch (size) {
    case SednikButtonSize::xs:
    case SednikButtonSize::iconXS:
        return 24;
    case SednikButtonSize::small:
    case SednikButtonSize::iconSM:
        return 32;
    case SednikButtonSize::large:
    case SednikButtonSize::iconLG:
        return 40;
    case SednikButtonSize::medium:
    case SednikButtonSize::icon:
        break;
    }
    return 36;
}

constexpr double horizontalPadding(SednikButtonSize size)
{
    switch (size) {
    case SednikButtonSize::medium:
        return Space::x4;
    case SednikButtonSize::xs:
        return Space::x2;
    case SednikButtonSize::small:
        return Space::x3;
    case SednikButtonSize::large:
        return Space::x6;
    default:
        return 0;
    }
}

constexpr double horizontalPaddingWithIcon(SednikButtonSize size)
{
    switch (size) {
    case SednikButtonSize::medium:
        return Space::x3;
    case SednikButtonSize::xs:
        return Space::x1_5;
    case SednikButtonSize::small:
        return Space::x2_5;
    case SednikButtonSize::large:
        return Space::x4;
    default:
        return 0;
    }
}

constexpr double gap(SednikButtonSize size)
{
    switch (size) {
    case SednikButtonSize::xs:
        return Space::x1;
    case SednikButtonSize::small:
        return Space::x1_5;
    default:
        return Space::x2;
    }
}

constexpr double iconSize(SednikButtonSize size)
{
    return isSmallText(size) ? 12 : 16;
}

} // namespace tarnwick::design
