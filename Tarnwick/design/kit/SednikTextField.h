#pragma once

// The kit's single-line text field, plain or secure: a 36-point framed box with a placeholder
// while the text is empty, a ring while focused, and an optional action on Return. It owns its
// focus state; the text belongs to the caller.
#include "ui/Binding.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <functional>
#include <string>

namespace tarnwick::design {

struct SednikTextField
{
    std::string placeholder;
    ui::Binding<std::string> text;
    bool isSecure = false;
    std::function<void()> onSubmit; // empty: Return does nothing

    ui::View body(ui::Context& context) const;
};

struct SednikTextFieldOptions
{
    bool isSecure = false;
    std::function<void()> onSubmit; // empty: Return does nothing
};

ui::View sednikTextField(std::string placeholder, ui::Binding<std::string> text, SednikTextFieldOptions options = {});

} // namespace tarnwick::design
