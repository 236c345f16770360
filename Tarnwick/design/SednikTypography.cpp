#include "design/SednikTypography.h"

#include <utility>

namespace tarnwick::design {

SednikTypography SednikTypography::standard(std::optional<std::string> sansFamily,
                                            std::optional<std::string> monoFamily)
{
    SednikTypography typography;
    typography.sansFamily = std::move(sansFamily);
    typography.monoFamily = std::move(monoFamily);
    return typography;
}

SednikTypography SednikTypography::compact(std::optional<std::string> sansFamily, std::optional<std::string> monoFamily)
{
    return {{11, 15}, {12.5, 18}, {14, 21}, {16, 24}, {18, 26}, {21, 28}, std::move(sansFamily), std::move(monoFamily)};
}

FontDescription SednikTypography::sans(const Step& step, FontWeight weight) const
{
    return {sansFamily, step.size, weight, FontDescription::Design::standard};
}

FontDescription SednikTypography::mono(const Step& step, FontWeight weight) const
{
    return {monoFamily, step.size, weight, FontDescription::Design::monospaced};
}

} // namespace tarnwick::design
