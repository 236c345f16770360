#pragma once

// A named pair of light and dark kit palettes (neutral, zinc, stone, gray, slate). Identified by its id.
#include "design/SednikPaletteSpec.h"
#include "design/SednikTheme.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::design {

struct SednikBaseColor
{
    std::string id;
    std::string name; // display name
    SednikPaletteSpec light;
    SednikPaletteSpec dark;

    static const SednikBaseColor& neutral();
    static const SednikBaseColor& zinc();
    static const SednikBaseColor& stone();
    static const SednikBaseColor& gray();
    static const SednikBaseColor& slate();
    // The five above, in that order.
    static const std::vector<SednikBaseColor>& all();
    // The base colour with exactly this id; neutral for any other id or none.
    static const SednikBaseColor& named(std::optional<std::string_view> id);

    // Both specifications with radius base 10 and the standard type scale.
    SednikTheme theme() const;

    // Equal ids make equal base colours, whatever the specifications hold.
    bool operator==(const SednikBaseColor& other) const { return id == other.id; }
};

} // namespace tarnwick::design

template <> struct std::hash<tarnwick::design::SednikBaseColor>
{
    std::size_t operator()(const tarnwick::design::SednikBaseColor& base) const noexcept
    {
        return std::hash<std::string>{}(base.id);
    }
};
