#pragma once

// The two sizes of a kit switch: the track's width and height and the thumb's diameter, in points.
// The thumb sits one inset from the track's ends and travels the rest of the width.
#include <QSizeF>
#include <array>

namespace tarnwick::design {

enum class SednikSwitchSize
{
    medium,
    small,
};

inline constexpr std::array<SednikSwitchSize, 2> allSednikSwitchSizes{SednikSwitchSize::medium,
                                                                      SednikSwitchSize::small};

inline QSizeF track(SednikSwitchSize size)
{
    return size == SednikSwitchSize::small ? QSizeF(24, 14) : QSizeF(32, 18.4);
}

constexpr double thumb(SednikSwitchSize size)
{
    return size == SednikSwitchSize::small ? 12 : 16;
}

// Between the thumb and the track's edge: (track height − thumb) / 2.
inline double inset(SednikSwitchSize size)
{
    return (track(size).height() - thumb(size)) / 2;
}

// How far the thumb moves from off to on: track width − thumb − 2 × inset.
inline double travel(SednikSwitchSize size)
{
    return track(size).width() - thumb(size) - 2 * inset(size);
}

} // namespace tarnwick::design
