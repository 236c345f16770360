#pragma once

// The desktop's light or dark appearance, as the views see it.
namespace tarnwick::design {

enum class ColorScheme
{
    light,
    dark,
};

} // namespace tarnwick::design
