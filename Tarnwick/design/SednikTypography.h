#pragma once

// The kit's type scale: six steps of size and line height (points) and optional font families.
#include "design/FontDescription.h"

#include <algorithm>
#include <optional>
#include <string>

namespace tarnwick::design {

struct SednikTypography
{
    struct Step
    {
        double size = 0;
        double lineHeight = 0;

        // The extra space between lines that gives the line height, taking 1.2 × size as the font's own.
        double lineSpacing() const { return std::max(lineHeight - 1.2 * size, 0.0); }

        bool operator==(const Step&) const = default;
    };

    // The standard scale.
    Step xs{12, 16};
    Step sm{14, 20};
    Step base{16, 24};
    Step lg{18, 28};
    Step xl{20, 28};
    Step xl2{24, 32};
    std::optional<std::string> sansFamily; // absent: the system font
    std::optional<std::string> monoFamily; // absent: the system monospaced font

    static SednikTypography standard(std::optional<std::string> sansFamily = std::nullopt,
                                     std::optional<std::string> monoFamily = std::nullopt);
    static SednikTypography compact(std::optional<std::string> sansFamily = std::nullopt,
                                    std::optional<std::string> monoFamily = std::nullopt);

    // The font of a step; the line height is not part of it (use lineSpacing).
    FontDescription sans(const Step& step, FontWeight weight = FontWeight::regular) const;
    FontDescription mono(const Step& step, FontWeight weight = FontWeight::regular) const;

    bool operator==(const SednikTypography&) const = default;
};

} // namespace tarnwick::design
