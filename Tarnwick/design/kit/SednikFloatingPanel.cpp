#include "design/kit/SednikFloatingPanel.h"

#include "design/kit/SednikOverlay.h"
#include "ui/Transaction.h"

namespace tarnwick::design {

ui::View sednikFloatingPanel(const ui::View& panel, const ui::Binding<bool>& isPresented)
{
    auto close = [isPresented] { ui::withAnimation(ui::Animation::easeOut(0.12), [&] { isPresented.set(false); }); };
    // The catcher is a background, so the measured size (and the placement) is the panel's own.
    return panel.background(sednikDismissCatcher(std::move(close)), ui::Alignment::topLeading)
        .transition(ui::Transition::scale(0.95, ui::UnitPoint::top).combined(ui::Transition::opacity()));
}

} // namespace tarnwick::design
