#include "dashboard/frame/ChoiceGroup.h"

#include <memory>

namespace tarnwick::dashboard {

std::vector<ui::FocusOptions> choiceGroupFocus(ui::Context& context, std::vector<std::function<void()>> presses,
                                               std::optional<std::size_t> chosen)
{
    // The choice that holds focus, or -1.
    const auto focusedChoice = context.state<int>(-1);
    const auto shared = std::make_shared<const std::vector<std::function<void()>>>(std::move(presses));
    const int count = static_cast<int>(shared->size());
    std::vector<ui::FocusOptions> group;
    for (int index = 0; index < count; ++index) {
        const ui::Binding<bool> focused([focusedChoice, index] { return focusedChoice.get() == index; },
                                        [focusedChoice, index](bool holds) {
                                            if (holds)
                                                focusedChoice.set(index);
                                            else if (focusedChoice.get() == index)
                                                focusedChoice.set(-1);
                                        });
        auto arrows = [shared, index, count, focusedChoice](const ui::KeyPress& press) {
            const auto held = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;
            if ((press.key != Qt::Key_Left && press.key != Qt::Key_Right) || (press.modifiers & held))
                return false;
            const int next = index + (press.key == Qt::Key_Right ? 1 : -1);
            if (next < 0 || next >= count)
                return true;
            focusedChoice.set(next);
            if (const auto& choose = (*shared)[std::size_t(next)])
                choose();
            return true;
        };
        const bool tabStop = chosen && *chosen < shared->size() ? std::size_t(index) == *chosen : index == 0;
        group.push_back({.focused = focused, .onKeyPress = std::move(arrows), .tabStop = tabStop});
    }
    return group;
}

} // namespace tarnwick::dashboard
