#include "design/kit/SednikToggleAction.h"

#include "ui/Transaction.h"

namespace tarnwick::design {

void sednikToggle(const ui::Binding<bool>& value, bool isEnabled, double duration)
{
    if (!isEnabled)
        return;
    ui::withAnimation(ui::Animation::easeOut(duration), [&value] { value.set(!value.get()); });
}

} // namespace tarnwick::design
