#pragma once

// The overlay layer: a presenting view publishes floating content (a popover, a menu) upward; the
// host installed by the kit root draws every published item above the whole themed content, next
// to the view that presents it, unclipped and uncovered by the presenter's siblings.
#include "ui/Anchor.h"
#include "ui/Identity.h"
#include "ui/View.h"

#include <functional>
#include <optional>
#include <vector>

namespace tarnwick::design {

enum class SednikOverlayEdge
{
    top,
    bottom,
};

struct SednikOverlayItem
{
    // The presenting view's identity: the content keeps its state while the presenter stays in
    // the tree, however often it is rebuilt.
    ui::Identity id = 0;
    ui::Anchor anchor; // the presenter's bounds
    SednikOverlayEdge edge = SednikOverlayEdge::bottom;
    ui::HorizontalAlignment alignment = ui::HorizontalAlignment::leading;
    double gap = 4;
    std::optional<double> contentHeight; // needed to open above the anchor
    ui::View content;

    bool operator==(const SednikOverlayItem&) const = default;
};

// The published items in tree order (earlier siblings first).
struct SednikOverlayKey
{
    using Value = std::vector<SednikOverlayItem>;
    static Value defaultValue() { return {}; }
    static void reduce(Value& value, Value next) { value.insert(value.end(), next.begin(), next.end()); }
};

struct SednikOverlayOptions
{
    SednikOverlayEdge edge = SednikOverlayEdge::bottom;
    ui::HorizontalAlignment alignment = ui::HorizontalAlignment::leading;
    double gap = 4;
    std::optional<double> contentHeight;
};

// The view unchanged, publishing one item while presented and none otherwise. The content is built
// on every build of the view, presented or not.
ui::View sednikOverlay(const ui::View& view, bool isPresented, const SednikOverlayOptions& options,
                       const std::function<ui::View()>& content);

// The content with a layer over it that draws every published item at its placement. An item is
// inserted and removed with its content's transition, measured on the content's own frame.
ui::View sednikOverlayHost(const ui::View& content);

// Where an item's content goes, in the layer's coordinates, for the anchor's rectangle there.
QPointF sednikOverlayOrigin(const SednikOverlayItem& item, const QRectF& anchor, const QSizeF& contentSize);

// A transparent 6000 × 6000 area whose every point takes input; a tap calls the action.
ui::View sednikDismissCatcher(std::function<void()> onDismiss);

} // namespace tarnwick::design
