#pragma once

// The kit's unframed multi-line editor. It measures its text with a hidden probe wrapped at its
// own width and shows it between a minimum and a maximum height (the maximum wins when they
// conflict); only text taller than the maximum scrolls. The text belongs to the caller.
#include "design/FontDescription.h"
#include "ui/Binding.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <optional>
#include <string>

namespace tarnwick::design {

struct SednikPlainTextEditor
{
    ui::Binding<std::string> text;
    std::string placeholder;
    double minHeight = 64;
    double maxHeight = 200;
    std::optional<FontDescription> font;      // absent: the theme's sans font at step sm
    std::optional<ui::Binding<bool>> focused; // follows the editor's keyboard focus when given

    // min(maxHeight, max(minHeight, contentHeight)).
    static double displayedHeight(double minHeight, double maxHeight, double contentHeight);

    ui::View body(ui::Context& context) const;
};

ui::View sednikPlainTextEditor(SednikPlainTextEditor editor);

} // namespace tarnwick::design
