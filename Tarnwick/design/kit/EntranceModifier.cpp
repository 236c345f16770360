#include "design/kit/EntranceModifier.h"

#include "ui/Transaction.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View EntranceModifier::body(ui::Context& context) const
{
    const bool reduceMotion = context.get<ui::ReduceMotionKey>();
    auto shown = context.state(false);
    const bool visible = shown.get() || reduceMotion;
    const int delayed = index;
    return content.opacity(visible ? 1 : 0).offset(0, visible ? 0 : 10).onAppear([shown, reduceMotion, delayed] {
        if (reduceMotion) {
            shown.set(true);
            return;
        }
        ui::withAnimation(ui::Animation::spring(0.42, 1.0, 0).delay(delayed * 0.05), [&] { shown.set(true); });
    });
}

ui::View tarnwickEntrance(const ui::View& view, int index)
{
    return ui::component(EntranceModifier{index, view});
}

} // namespace tarnwick::design
