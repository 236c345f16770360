#pragma once

// A key with its modifiers, as a view's keyboard shortcut names it (Ctrl+D, Escape).
#include <Qt>

namespace tarnwick::ui {

struct KeyboardShortcut
{
    int key = 0;                                      // a Qt::Key
    Qt::KeyboardModifiers modifiers = Qt::NoModifier; // Ctrl, Shift, Alt; the keypad flag is ignored

    static KeyboardShortcut control(Qt::Key key) { return {key, Qt::ControlModifier}; }
    static KeyboardShortcut plain(Qt::Key key) { return {key, Qt::NoModifier}; }
    bool matches(int pressed, Qt::KeyboardModifiers held) const
    {
        const auto relevant = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;
        return pressed == key && (held & relevant) == (modifiers & relevant);
    }
};

} // namespace tarnwick::ui
