#include "design/kit/SednikOverlay.h"

#include "ui/Layout.h"
#include "ui/Views.h"

namespace tarnwick::design {
namespace {

constexpr double catcherLength = 6000;

// Written by a presenter while it presents nothing; never read.
struct ClosedPresenterKey
{
    using Value = bool;
    static Value defaultValue() { return false; }
    static void reduce(Value& value, Value next) { value = value || next; }
};

// The layer: covers the whole root content and places each item, sized to its content, beside its
// anchor. Subviews come in item order, one per item.
class OverlayLayer : public ui::Layout
{
public:
    struct Placement
    {
        SednikOverlayItem item;
        QRectF anchor;

        bool operator==(const Placement&) const = default;
    };

    explicit OverlayLayer(std::vector<Placement> placements) : m_placements(std::move(placements)) {}

    QSizeF sizeThatFits(const ui::ProposedSize& proposal, const ui::LayoutSubviews&) const override
    {
        return proposal.replacingUnspecified(QSizeF(0, 0));
    }

    void placeSubviews(const QRectF& bounds, const ui::ProposedSize&, const ui::LayoutSubviews& subviews) const override
    {
        for (std::size_t i = 0; i < subviews.size() && i < m_placements.size(); ++i) {
            const auto& [item, anchor] = m_placements[i];
            const QSizeF size = subviews[i].sizeThatFits(ui::ProposedSize::unspecified());
            const QPointF origin = bounds.topLeft() + sednikOverlayOrigin(item, anchor, size);
            subviews[i].place(origin, ui::UnitPoint::topLeading, ui::ProposedSize::unspecified());
        }
    }

    bool operator==(const OverlayLayer&) const = default;

private:
    std::vector<Placement> m_placements;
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
        // Not presented: nothing of its own, so items of presenters inside still pass. The marker
        // keeps the view at the depth it has while presented, so opening or closing neither resets
        // its state nor swaps it for a fresh copy.
        if (!isPresented)
            return view.preference<ClosedPresenterKey>(true);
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
            std::vector<OverlayLayer::Placement> placements;
            std::vector<ui::View> children;
            for (const auto& item : items) {
                placements.push_back({item, proxy.resolve(item.anchor)});
                // Exactly one node per item, the content's own size, carrying the content's
                // transition: an item enters and leaves with its content's transition, anchored on it.
                children.push_back(item.content.fixedSize().id(ui::IdKey(item.id)));
            }
            return ui::layout(std::make_shared<OverlayLayer>(std::move(placements)), std::move(children));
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
