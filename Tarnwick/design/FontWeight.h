#pragma once

// Font weights from the lightest to the heaviest; toQFont maps them to 100…900.
namespace tarnwick::design {

enum class FontWeight
{
    ultraLight,
    thin,
    light,
    regular,
    medium,
    semibold,
    bold,
    heavy,
    black,
};

} // namespace tarnwick::design
