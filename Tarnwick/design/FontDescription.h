#pragma once

// A font as family, size and weight; a plain value turned into a QFont by toQFont (QtConversion.h).
#include "design/FontWeight.h"

#include <optional>
#include <string>

namespace tarnwick::design {

struct FontDescription
{
    enum class Design
    {
        standard,
        monospaced,
        rounded, // drawn in the standard face: there is no rounded one
    };

    std::optional<std::string> family; // absent: the system font of the design
    double size = 13;                  // points (device-independent pixels)
    FontWeight weight = FontWeight::regular;
    Design design = Design::standard;

    bool operator==(const FontDescription&) const = default;
};

} // namespace tarnwick::design
