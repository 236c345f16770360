#pragma once

// The kit's button style: six variants, eight sizes, hover, press and disabled states, drawn from
// the theme and palette in the environment. Any button adopts it with View::buttonStyle.
#include "design/kit/SednikButtonSize.h"
#include "design/kit/SednikButtonVariant.h"
#include "ui/ButtonStyle.h"

#include <memory>
#include <optional>

namespace tarnwick::design {

class SednikButtonStyle : public ui::ButtonStyle
{
public:
    SednikButtonStyle(SednikButtonVariant variant, SednikButtonSize size, bool hasIcon,
                      std::optional<double> cornerRadius, bool fillsWidth)
        : variant(variant), size(size), hasIcon(hasIcon), cornerRadius(cornerRadius), fillsWidth(fillsWidth)
    {
    }

    // The style with those values and the theme's medium corner radius.
    static std::shared_ptr<const ui::ButtonStyle> sednik(SednikButtonVariant variant = SednikButtonVariant::primary,
                                                         SednikButtonSize size = SednikButtonSize::medium,
                                                         bool hasIcon = false, bool fillsWidth = false);

    ui::View makeBody(const ui::ButtonStyleConfiguration& configuration) const override;

    SednikButtonVariant variant;
    SednikButtonSize size;
    bool hasIcon;                       // the label begins with an icon
    std::optional<double> cornerRadius; // absent: the theme's medium radius
    bool fillsWidth;
};

} // namespace tarnwick::design
