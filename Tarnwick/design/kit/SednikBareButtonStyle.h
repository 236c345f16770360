#pragma once

// The style of the kit's own clickable rows and triggers: the label alone, dimmed while pressed.
#include "ui/ButtonStyle.h"

#include <memory>

namespace tarnwick::design {

class SednikBareButtonStyle : public ui::ButtonStyle
{
public:
    static std::shared_ptr<const ui::ButtonStyle> sednikBare() { return std::make_shared<SednikBareButtonStyle>(); }

    // The unchanged label at opacity 0.7 while pressed, 1 otherwise; no background, padding or animation.
    ui::View makeBody(const ui::ButtonStyleConfiguration& configuration) const override
    {
        return configuration.label.opacity(configuration.isPressed ? 0.7 : 1);
    }
};

} // namespace tarnwick::design
