#pragma once

// The single-child layouts behind the layout modifiers (padding, frames, fixedSize, aspectRatio)
// and the two-child layout of background and overlay.
#include "ui/Alignment.h"
#include "ui/EdgeInsets.h"
#include "ui/Layout.h"
#include "ui/View.h"

#include <optional>

namespace tarnwick::ui {

class PaddingLayout : public Layout
{
public:
    explicit PaddingLayout(EdgeInsets insets) : m_insets(insets) {}
    bool operator==(const PaddingLayout&) const = default;
    QSizeF sizeThatFits(const ProposedSize& proposal, const LayoutSubviews& subviews) const override;
    void placeSubviews(const QRectF& bounds, const ProposedSize& proposal,
                       const LayoutSubviews& subviews) const override;
    std::optional<double> baseline(const QSizeF& size, const LayoutSubviews& subviews, bool last) const override;

private:
    ProposedSize inner(const ProposedSize& proposal) const;
    EdgeInsets m_insets;
};

class FixedFrameLayout : public Layout
{
public:
    explicit FixedFrameLayout(View::Frame frame) : m_frame(frame) {}
    const View::Frame& frame() const { return m_frame; }
    bool operator==(const FixedFrameLayout&) const = default;
    QSizeF sizeThatFits(const ProposedSize& proposal, const LayoutSubviews& subviews) const override;
    void placeSubviews(const QRectF& bounds, const ProposedSize& proposal,
                       const LayoutSubviews& subviews) const override;
    std::optional<double> baseline(const QSizeF& size, const LayoutSubviews& subviews, bool last) const override;

private:
    ProposedSize inner(const ProposedSize& proposal) const;
    View::Frame m_frame;
};

class FlexibleFrameLayout : public Layout
{
public:
    explicit FlexibleFrameLayout(View::FlexibleFrame frame) : m_frame(frame) {}
    const View::FlexibleFrame& frame() const { return m_frame; }
    bool operator==(const FlexibleFrameLayout&) const = default;
    QSizeF sizeThatFits(const ProposedSize& proposal, const LayoutSubviews& subviews) const override;
    void placeSubviews(const QRectF& bounds, const ProposedSize& proposal,
                       const LayoutSubviews& subviews) const override;
    std::optional<double> baseline(const QSizeF& size, const LayoutSubviews& subviews, bool last) const override;

private:
    ProposedSize inner(const ProposedSize& proposal) const;
    View::FlexibleFrame m_frame;
};

class FixedSizeLayout : public Layout
{
public:
    FixedSizeLayout(bool horizontal, bool vertical) : m_horizontal(horizontal), m_vertical(vertical) {}
    bool horizontal() const { return m_horizontal; }
    bool vertical() const { return m_vertical; }
    bool operator==(const FixedSizeLayout&) const = default;
    QSizeF sizeThatFits(const ProposedSize& proposal, const LayoutSubviews& subviews) const override;
    void placeSubviews(const QRectF& bounds, const ProposedSize& proposal,
                       const LayoutSubviews& subviews) const override;
    std::optional<double> baseline(const QSizeF& size, const LayoutSubviews& subviews, bool last) const override;

private:
    ProposedSize inner(const ProposedSize& proposal) const;
    bool m_horizontal;
    bool m_vertical;
};

class AspectRatioLayout : public Layout
{
public:
    AspectRatioLayout(std::optional<double> ratio, ContentMode mode) : m_ratio(ratio), m_mode(mode) {}
    bool operator==(const AspectRatioLayout&) const = default;
    QSizeF sizeThatFits(const ProposedSize& proposal, const LayoutSubviews& subviews) const override;
    void placeSubviews(const QRectF& bounds, const ProposedSize& proposal,
                       const LayoutSubviews& subviews) const override;

private:
    ProposedSize inner(const ProposedSize& proposal, const LayoutSubviews& subviews) const;
    std::optional<double> m_ratio;
    ContentMode m_mode;
};

// Subview `primary` decides the size; the other is proposed that size and aligned to it.
class LayersLayout : public Layout
{
public:
    LayersLayout(std::size_t primary, Alignment alignment) : m_primary(primary), m_alignment(alignment) {}
    std::size_t primary() const { return m_primary; }
    bool operator==(const LayersLayout&) const = default;
    QSizeF sizeThatFits(const ProposedSize& proposal, const LayoutSubviews& subviews) const override;
    void placeSubviews(const QRectF& bounds, const ProposedSize& proposal,
                       const LayoutSubviews& subviews) const override;
    std::optional<double> baseline(const QSizeF& size, const LayoutSubviews& subviews, bool last) const override;

private:
    std::size_t m_primary;
    Alignment m_alignment;
};

} // namespace tarnwick::ui
