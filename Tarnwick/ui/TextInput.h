#pragma once

// Text input: a single-line field or a multi-line editor bound to a string. In a HostView it is a
// real QLineEdit / QPlainTextEdit laid over the view's frame; offscreen it draws its text (or the
// placeholder) so previews show it.
#include "design/FontDescription.h"
#include "ui/Binding.h"
#include "ui/Identity.h"
#include "ui/Paint.h"

#include <QRectF>
#include <functional>
#include <optional>
#include <string>

namespace tarnwick::ui {

struct TextInputOptions
{
    std::string placeholder;
    bool secure = false;       // shows dots in place of the characters
    bool multiline = false;    // a text editor that wraps and takes the offered height
    bool scrollEnabled = true; // an editor that scrolls when its text is taller than its frame
    std::optional<Binding<bool>> focused;
    std::function<void()> onSubmit; // Return in a single-line field
    std::function<void()> onCancel; // Escape in the field; set, the key goes no further
};

// One text input of a built scene, as its host places it.
struct TextInputSlot
{
    Identity identity = 0;
    QRectF frame;
    // The part of the frame that shows, inside every clip and scroll viewport around it and clear
    // of what lies over a viewport; empty when none of it does.
    QRectF visible;
    Binding<std::string> text;
    TextInputOptions options;
    design::FontDescription font;
    Paint foreground;
    bool enabled = true;
    std::string accessibilityLabel; // what a screen reader calls the input
};

} // namespace tarnwick::ui
