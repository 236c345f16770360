#include "design/kit/SednikDialogModifier.h"

#include "design/Space.h"
#include "design/kit/SednikEnvironment.h"
#include "design/kit/SednikModifiers.h"
#include "design/kit/SednikRoot.h"
#include "ui/Transaction.h"
#include "ui/Views.h"

namespace tarnwick::design {

ui::View SednikDialogModifier::body(ui::Context& context) const
{
    const auto& palette = context.get<SednikPaletteKey>();
    const double radius = context.get<SednikThemeKey>().radius.lg();
    const bool presented = isPresented.get();

    auto close = [isPresented = isPresented] {
        ui::withAnimation(ui::Animation::easeOut(0.15), [&] { isPresented.set(false); });
    };
    const auto scrim = ui::color(Color::black(0.5)).onTapGesture(std::move(close));
    const auto card =
        ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = Space::x4}, {dialogContent})
            .padding(Space::x6)
            .frame({.width = width, .alignment = ui::Alignment::leading})
            .background(palette.background, ui::Shape::roundedRectangle(radius, ui::CornerStyle::continuous))
            .apply(sednikBorder, palette.border, 1, radius)
            .apply(sednikShadow, SednikShadow::lg())
            .transition(ui::Transition::scale(0.95).combined(ui::Transition::opacity()));
    // The stack stays while closed, so the scrim and the card each enter and leave by themselves.
    return content.overlay(ui::zstack({ui::when(presented, scrim), ui::when(presented, card)}).zIndex(1000));
}

ui::View sednikDialog(const ui::View& view, ui::Binding<bool> isPresented, ui::View dialogContent, double width)
{
    return ui::component(SednikDialogModifier{std::move(isPresented), width, std::move(dialogContent), view});
}

} // namespace tarnwick::design
