#pragma once

// The kit's convenience button: a button wrapped in SednikButtonStyle; and the icon-and-title label
// it builds for symbol buttons.
#include "design/kit/SednikButtonOptions.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <functional>
#include <optional>
#include <string>

namespace tarnwick::design {

struct SednikButton
{
    SednikButtonVariant variant = SednikButtonVariant::primary;
    SednikButtonSize size = SednikButtonSize::medium;
    bool hasIcon = false;
    bool fillsWidth = false;
    std::function<void()> action;
    ui::View label;

    ui::View body(ui::Context& context) const;

    // Around any label.
    static ui::View make(const SednikButtonOptions& options, std::function<void()> action, ui::View label);
    // The title as verbatim text.
    static ui::View titled(std::string title, const SednikButtonOptions& options, std::function<void()> action);
    // A symbol before the title.
    static ui::View titled(std::string title, std::string systemImage, const SednikButtonOptions& options,
                           std::function<void()> action);
    // A symbol alone: a ghost, 36-point square button unless told otherwise.
    static ui::View icon(std::string systemImage, std::function<void()> action,
                         SednikButtonVariant variant = SednikButtonVariant::ghost,
                         SednikButtonSize size = SednikButtonSize::icon);
};

// A symbol at the environment's icon size, then the title when there is one, `gap` apart.
struct SednikButtonIconLabel
{
    std::optional<std::string> title;
    std::string systemImage;
    double gap = 0;

    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::design
