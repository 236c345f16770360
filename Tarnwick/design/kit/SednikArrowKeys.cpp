#include "design/kit/SednikArrowKeys.h"

namespace tarnwick::design {

std::function<bool(const ui::KeyPress&)> sednikArrowKeyChoice(std::vector<std::function<void()>> choices,
                                                             std::optional<std::size_t> selected)
{
    return [choices = std::move(choices), selected](const ui::KeyPress& press) {
        const bool left = press.key == Qt::Key_Left, right = press.key == Qt::Key_Right;
        const auto held = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;
        if ((!left && !right) || (press.modifiers & held) || choices.empty())
            return false;
        std::optional<std::size_t> next;
        if (!selected || *selected >= choices.size())
            next = right ? 0 : choices.size() - 1;
        else if (right && *selected + 1 < choices.size())
            next = *selected + 1;
        else if (left && *selected > 0)
            next = *selected - 1;
        if (next && choices[*next])
            choices[*next]();
        return true;
    };
}

} // namespace tarnwick::design
