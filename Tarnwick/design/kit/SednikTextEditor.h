#pragma once

// The kit's framed multi-line editor: the plain editor inside the text field's frame, padded 12
// on the sides and 8 above and below, so 16 points taller than the editor. It owns its focus
// state; the text belongs to the caller.
#include "ui/Binding.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <string>

namespace tarnwick::design {

struct SednikTextEditor
{
    std::string placeholder;
    ui::Binding<std::string> text;
    double minHeight = 64;
    double maxHeight = 200;

    ui::View body(ui::Context& context) const;
};

struct SednikTextEditorOptions
{
    double minHeight = 64;
    double maxHeight = 200;
};

ui::View sednikTextEditor(std::string placeholder, ui::Binding<std::string> text, SednikTextEditorOptions options = {});

} // namespace tarnwick::design
