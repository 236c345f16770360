#pragma once

// A bordered message box as wide as offered: an optional 16-point symbol beside a column of
// content (SednikAlertTitle, SednikAlertDescription). The destructive variant colours the symbol
// and title `destructive`.
#include "design/kit/SednikAlertVariant.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <optional>
#include <string>

namespace tarnwick::design {

struct SednikAlert
{
    SednikAlertVariant variant = SednikAlertVariant::primary;
    std::optional<std::string> systemImage;
    ui::View content;

    ui::View body(ui::Context& context) const;
};

ui::View sednikAlert(ui::View content, SednikAlertVariant variant = SednikAlertVariant::primary,
                     std::optional<std::string> systemImage = std::nullopt);

} // namespace tarnwick::design
