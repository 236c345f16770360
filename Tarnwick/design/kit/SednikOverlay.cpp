#include "design/kit/SednikOverlay.h"

#include "ui/Layout.h"
#include "ui/Views.h"

namespace tarnwick::design {
namespace {

constexpr double catcherLength = 6000;

// Places one item's content at its ideal size next to its anchor; covers the whole layer itself.
class OverlayPlacement : public ui::Layout
{
public:
    OverlayPlacement(SednikOverlayItem item, QRectF anchor) : m_item(std::move(item)), m_anchor(anchor) {}

    QSizeF sizeThatFits(const ui::ProposedSize& proposal, const ui::LayoutSubviews&) const override
    {
        return proposal.replacingUnspecified(QSizeF(0, 0));
    }

    void placeSubviews(const QRectF& bounds, const ui::ProposedSize&, const ui::LayoutSubviews& subviews) const override
    {
        for (const auto& subview : subviews) {
            const QSizeF size = subview.sizeThatFits(ui::ProposedSize::unspecified());
            const QPointF origin = bounds.topLeft() + sednikOverlayOrigin(m_item, m_anchor, size);
            subview.place(origin, ui::UnitPoint::topLeading, ui::ProposedSize::unspecified());
        }
    }

private:
    SednikOverlayItem m_item;
    QRectF m_anchor;
};

} // namespace

QPointF sednikOverlayOrigin(const SednikOverlayItem& item, const QRectF& anchor, const QSizeF& contentSize)
{
    double x;
    switch (item.alignment) {
    case ui::HorizontalAlignment::trailing:
        x = anchor.right() - contentSize.width();
        break;
    case ui::HorizontalAlignment::center:
        x = anchor.center().x() - contentSize.width() / 2;
        break;
    default:
        x = anchor.left();
        break;
    }
    const double y = item.edge == SednikOverlayEdge::bottom ? anchor.bottom() + item.gap
                                                            : anchor.top() - item.gap - item.contentHeight.value_or(0);
    return {x, y};
}

ui::View sednikOverlay(const ui::View& view, bool isPresented, const SednikOverlayOptions& options,
                       const std::function<ui::View()>& content)
{
    ui::View built = content ? content() : ui::View();
    return ui::component([view, isPresented, options, built](ui::Context& context) {
        // Not presented: nothing of its own, so items of presenters inside still pass.
        if (!isPresented)
            return view;
        const ui::Identity presenter = context.identity();
        return view.anchorPreference<SednikOverlayKey>([=](const ui::Anchor& anchor) {
            return SednikOverlayKey::Value{
                {presenter, anchor, options.edge, options.alignment, options.gap, options.contentHeight, built}};
        });
    });
}

ui::View sednikOverlayHost(const ui::View& content)
{
    return content.overlayPreferenceValue<SednikOverlayKey>(
        [](const SednikOverlayKey::Value& items, const ui::GeometryProxy& proxy) {
            std::vector<ui::View> layers;
            for (const auto& item : items)
                layers.push_back(
                    ui::layout(std::make_shared<OverlayPlacement>(item, proxy.resolve(item.anchor)), {item.content})
                        .id(ui::IdKey(item.id)));
            return ui::zstack({.alignment = ui::Alignment::topLeading}, std::move(layers));
        });
}

ui::View sednikDismissCatcher(std::function<void()> onDismiss)
{
    return ui::color(ui::Paint::clear())
        .frame({.width = catcherLength, .height = catcherLength})
        .contentShape(ui::Shape::rectangle())
        .onTapGesture(std::move(onDismiss));
}

} // namespace tarnwick::design
