#pragma once

// One settings row: a title with a short explanation under it and a small switch at the trailing
// edge, bound to a Boolean owned elsewhere (for the settings, a setting of the settings store).
#include "ui/Binding.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <string>

namespace tarnwick::dashboard {

struct SettingToggle
{
    std::string title;
    std::string subtitle;
    ui::Binding<bool> isOn;

    ui::View body(ui::Context& context) const;
};

ui::View settingToggle(std::string title, std::string subtitle, ui::Binding<bool> isOn);

} // namespace tarnwick::dashboard
