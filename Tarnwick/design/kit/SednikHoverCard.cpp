#include "design/kit/SednikHoverCard.h"

#include "design/Space.h"
#include "design/kit/SednikPanel.h"
#include "ui/Layout.h"
#include "ui/Transaction.h"
#include "ui/Views.h"

namespace tarnwick::design {
namespace {

constexpr double showDelay = 0.4;
constexpr double lift = 8; // between the card's bottom edge and the trigger's top edge

// Covers the trigger; places the card at its ideal size centred above it.
class AboveTrigger : public ui::Layout
{
public:
    QSizeF sizeThatFits(const ui::ProposedSize& proposal, const ui::LayoutSubviews&) const override
    {
        return proposal.replacingUnspecified(QSizeF(0, 0));
    }

    void placeSubviews(const QRectF& bounds, const ui::ProposedSize&, const ui::LayoutSubviews& subviews) const override
    {
        for (const auto& subview : subviews) {
            const QSizeF size = subview.sizeThatFits(ui::ProposedSize::unspecified());
            subview.place(QPointF(bounds.center().x() - size.width() / 2, bounds.top() - lift - size.height()),
                          ui::UnitPoint::topLeading, ui::ProposedSize::unspecified());
        }
    }

    bool operator==(const AboveTrigger&) const = default;
};

} // namespace

ui::View SednikHoverCard::body(ui::Context& context) const
{
    auto isHovering = context.state(false);
    auto isVisible = context.state(false);
    const auto queue = context.mainQueue();
    const bool visible = isVisible.get();

    auto track = [isHovering, isVisible, queue](bool inside) {
        isHovering.set(inside);
        if (!inside) {
            ui::withAnimation(ui::Animation::easeOut(0.12), [&] { isVisible.set(false); });
            return;
        }
        queue.after(showDelay, [isHovering, isVisible] {
            if (isHovering.get())
                ui::withAnimation(ui::Animation::easeOut(0.15), [&] { isVisible.set(true); });
        });
    };
    const auto filling = ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, {content})
                             .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::topLeading});
    const auto card = sednikPanel(filling, Space::x4)
                          .frame({.width = width})
                          .fixedSize(false, true)
                          .transition(ui::Transition::scale(0.95).combined(ui::Transition::opacity()));
    return trigger.onHover(std::move(track))
        .overlay(ui::layout(std::make_shared<AboveTrigger>(), {ui::when(visible, card)}))
        .zIndex(visible ? 900 : 0);
}

ui::View sednikHoverCard(ui::View trigger, ui::View content, double width)
{
    return ui::component(SednikHoverCard{width, std::move(trigger), std::move(content)});
}

} // namespace tarnwick::design
