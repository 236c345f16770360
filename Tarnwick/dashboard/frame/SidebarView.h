#pragma once

// The dashboard's navigation column: the four data tabs with settings at the bottom, or in the
// settings the back row and the five sections; the two groups slide past each other. Reads and
// sets the app model's navigation.
#include "ui/Context.h"
#include "ui/View.h"

namespace tarnwick::dashboard {

struct SidebarView
{
    static constexpr double width = 192;

    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard
