#include "design/SednikBaseColor.h"

namespace tarnwick::design {

// clang-format off
const SednikBaseColor& SednikBaseColor::neutral()
{
    static const SednikBaseColor base{"neutral", "Neutral", SednikPaletteSpec::neutralLight(), SednikPaletteSpec::neutralDark()};
    return base;
}
const SednikBaseColor& SednikBaseColor::zinc()
{
    static const SednikBaseColor base{"zinc", "Zinc", SednikPaletteSpec::zincLight(), SednikPaletteSpec::zincDark()};
    return base;
}
const SednikBaseColor& SednikBaseColor::stone()
{
    static const SednikBaseColor base{"stone", "Stone", SednikPaletteSpec::stoneLight(), SednikPaletteSpec::stoneDark()};
    return base;
}
const SednikBaseColor& SednikBaseColor::gray()
{
    static const SednikBaseColor base{"gray", "Gray", SednikPaletteSpec::grayLight(), SednikPaletteSpec::grayDark()};
    return base;
}
const SednikBaseColor& SednikBaseColor::slate()
{
    static const SednikBaseColor base{"slate", "Slate", SednikPaletteSpec::slateLight(), SednikPaletteSpec::slateDark()};
    return base;
}
// clang-format on

const std::vector<SednikBaseColor>& SednikBaseColor::all()
{
    static const std::vector<SednikBaseColor> list{neutral(), zinc(), stone(), gray(), slate()};
    return list;
}

const SednikBaseColor& SednikBaseColor::named(std::optional<std::string_view> id)
{
    if (id) {
        for (const auto& base : all())
            if (base.id == *id)
                return base;
    }
    return neutral();
}

SednikTheme SednikBaseColor::theme() const
{
    return {light, dark, SednikRadius{10}, SednikTypography::standard()};
}

} // namespace tarnwick::design
