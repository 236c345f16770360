#pragma once

// The two looks of a kit alert, and the environment value through which an alert tells its
// description which one it is (`primary` outside any alert).
#include <array>

namespace tarnwick::design {

enum class SednikAlertVariant
{
    primary,
    destructive,
};

inline constexpr std::array<SednikAlertVariant, 2> allSednikAlertVariants{SednikAlertVariant::primary,
                                                                          SednikAlertVariant::destructive};

struct SednikAlertVariantKey
{
    using Value = SednikAlertVariant;
    static Value defaultValue() { return SednikAlertVariant::primary; }
};

} // namespace tarnwick::design
