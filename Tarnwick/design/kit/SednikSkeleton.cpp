#include "design/kit/SednikSkeleton.h"

#include "design/kit/SednikEnvironment.h"
#include "ui/Transaction.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View SednikSkeleton::body(ui::Context& context) const
{
    const auto& palette = context.get<SednikPaletteKey>();
    const double radius = cornerRadius.value_or(context.get<SednikThemeKey>().radius.md());
    const bool reduceMotion = context.get<ui::ReduceMotionKey>();
    auto isDimmed = context.state(false);

    ui::View block = ui::Shape::roundedRectangle(radius, ui::CornerStyle::continuous)
                         .fill(palette.accent)
                         .opacity(isDimmed.get() ? 0.5 : 1)
                         .frame({.width = width, .height = height});
    if (!width)
        block = block.frame({.maxWidth = ui::infinity});
    return block.onAppear([isDimmed, reduceMotion] {
        if (reduceMotion)
            return;
        // Dimmed once; the endless reversing animation swings the block back and forth.
        ui::withAnimation(ui::Animation::easeInOut(1.0).repeatForever(true), [&] { isDimmed.set(true); });
    });
}

ui::View sednikSkeleton(SednikSkeleton skeleton)
{
    return ui::component(std::move(skeleton));
}

} // namespace tarnwick::design
