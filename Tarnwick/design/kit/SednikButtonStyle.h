#pragma once

// The kit's button style: six variants, eight sizes, hover, press and disabled states, drawn from
// the theme and palette in the environment. Any button adopts it with View::buttonStyle.
#include "design/kit/SednikButtonOptions.h"
#include "ui/ButtonStyle.h"

#include <memory>
#include <optional>

namespace tarnwick::design {

class SednikButtonStyle : public ui::ButtonStyle
{
public:
    explicit SednikButtonStyle(const SednikButtonOptions& options, std::optional<double> cornerRadius = std::nullopt)
        : variant(options.variant), size(options.size), hasIcon(options.hasIcon), cornerRadius(cornerRadius),
          fillsWidth(options.fillsWidth)
    {
    }

    // The style with those options and the theme's medium corner radius.
    static std::shared_ptr<const ui::ButtonStyle> sednik(const SednikButtonOptions& options = {});

    ui::View makeBody(const ui::ButtonStyleConfiguration& configuration) const override;

    SednikButtonVariant variant;
    SednikButtonSize size;
    bool hasIcon;                       // the label begins with an icon
    std::optional<double> cornerRadius; // absent: the theme's medium radius
    bool fillsWidth;
};

} // namespace tarnwick::design
