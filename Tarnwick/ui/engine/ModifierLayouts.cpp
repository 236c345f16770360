#include "ui/engine/ModifierLayouts.h"

#include <algorithm>
#include <cmath>

namespace tarnwick::ui {
namespace {

void placeAligned(const LayoutSubview& subview, const QRectF& bounds, const ProposedSize& proposal, Alignment alignment)
{
    const QSizeF size = subview.sizeThatFits(proposal);
    const QPointF origin(bounds.x() + alignedOffset(alignment.horizontal, bounds.width(), size.width()),
                         bounds.y() + alignedOffset(alignment.vertical, bounds.height(), size.height()));
    subview.place(origin, UnitPoint::topLeading, proposal);
}

std::optional<double> alignedBaseline(const LayoutSubview& subview, const QSizeF& size, const ProposedSize& proposal,
                                      Alignment alignment, bool last)
{
    const QSizeF child = subview.sizeThatFits(proposal);
    if (auto b = subview.baseline(child, last))
        return alignedOffset(alignment.vertical, size.height(), child.height()) + *b;
    return std::nullopt;
}

std::optional<double> shrink(std::optional<double> length, double by)
{
    if (!length)
        return std::nullopt;
    return std::max(*length - by, 0.0);
}

std::optional<double> clampProposal(std::optional<double> proposed, std::optional<double> minimum,
                                    std::optional<double> ideal, std::optional<double> maximum)
{
    if (!proposed)
        return ideal;
    double p = *proposed;
    if (minimum)
        p = std::max(p, *minimum);
    if (maximum)
        p = std::min(p, *maximum);
    return p;
}

double flexibleLength(std::optional<double> proposed, std::optional<double> minimum, std::optional<double> ideal,
                      std::optional<double> maximum, double child)
{
    if (!minimum && !maximum)
        return (!proposed && ideal) ? *ideal : child;
    const double p = proposed ? *proposed : (ideal ? *ideal : child);
    double r = child;
    if (minimum)
        r = std::max(*minimum, std::min(r, p));
    if (maximum)
        r = std::min(*maximum, std::max(r, p));
    return r;
}

} // namespace

ProposedSize PaddingLayout::inner(const ProposedSize& proposal) const
{
    return {shrink(proposal.width, m_insets.horizontal()), shrink(proposal.height, m_insets.vertical())};
}

QSizeF PaddingLayout::sizeThatFits(const ProposedSize& proposal, const LayoutSubviews& subviews) const
{
    QSizeF child(0, 0);
    if (!subviews.empty())
        child = subviews.front().sizeThatFits(inner(proposal));
    return {child.width() + m_insets.horizontal(), child.height() + m_insets.vertical()};
}

void PaddingLayout::placeSubviews(const QRectF& bounds, const ProposedSize&, const LayoutSubviews& subviews) const
{
    if (subviews.empty())
        return;
    const QRectF inside = m_insets.inset(bounds);
    subviews.front().place(inside.topLeft(), UnitPoint::topLeading,
                           {std::max(inside.width(), 0.0), std::max(inside.height(), 0.0)});
}

std::optional<double> PaddingLayout::baseline(const QSizeF& size, const LayoutSubviews& subviews, bool last) const
{
    if (subviews.empty())
        return std::nullopt;
    const QSizeF inside(std::max(size.width() - m_insets.horizontal(), 0.0),
                        std::max(size.height() - m_insets.vertical(), 0.0));
    if (auto b = subviews.front().baseline(subviews.front().sizeThatFits(ProposedSize::of(inside)), last))
        return m_insets.top + *b;
    return std::nullopt;
}

ProposedSize FixedFrameLayout::inner(const ProposedSize& proposal) const
{
    return {m_frame.width ? m_frame.width : proposal.width, m_frame.height ? m_frame.height : proposal.height};
}

QSizeF FixedFrameLayout::sizeThatFits(const ProposedSize& proposal, const LayoutSubviews& subviews) const
{
    QSizeF child(0, 0);
    if ((!m_frame.width || !m_frame.height) && !subviews.empty())
        child = subviews.front().sizeThatFits(inner(proposal));
    return {m_frame.width.value_or(child.width()), m_frame.height.value_or(child.height())};
}

void FixedFrameLayout::placeSubviews(const QRectF& bounds, const ProposedSize&, const LayoutSubviews& subviews) const
{
    if (!subviews.empty())
        placeAligned(subviews.front(), bounds, inner(ProposedSize::of(bounds.size())), m_frame.alignment);
}

std::optional<double> FixedFrameLayout::baseline(const QSizeF& size, const LayoutSubviews& subviews, bool last) const
{
    if (subviews.empty())
        return std::nullopt;
    return alignedBaseline(subviews.front(), size, inner(ProposedSize::of(size)), m_frame.alignment, last);
}

ProposedSize FlexibleFrameLayout::inner(const ProposedSize& proposal) const
{
    const auto& f = m_frame;
    return {clampProposal(proposal.width, f.minWidth, f.idealWidth, f.maxWidth),
            clampProposal(proposal.height, f.minHeight, f.idealHeight, f.maxHeight)};
}

QSizeF FlexibleFrameLayout::sizeThatFits(const ProposedSize& proposal, const LayoutSubviews& subviews) const
{
    const auto& f = m_frame;
    QSizeF child(0, 0);
    if (!subviews.empty())
        child = subviews.front().sizeThatFits(inner(proposal));
    return {flexibleLength(proposal.width, f.minWidth, f.idealWidth, f.maxWidth, child.width()),
            flexibleLength(proposal.height, f.minHeight, f.idealHeight, f.maxHeight, child.height())};
}

void FlexibleFrameLayout::placeSubviews(const QRectF& bounds, const ProposedSize&, const LayoutSubviews& subviews) const
{
    if (!subviews.empty())
        placeAligned(subviews.front(), bounds, inner(ProposedSize::of(bounds.size())), m_frame.alignment);
}

std::optional<double> FlexibleFrameLayout::baseline(const QSizeF& size, const LayoutSubviews& subviews, bool last) const
{
    if (subviews.empty())
        return std::nullopt;
    return alignedBaseline(subviews.front(), size, inner(ProposedSize::of(size)), m_frame.alignment, last);
}

ProposedSize FixedSizeLayout::inner(const ProposedSize& proposal) const
{
    return {m_horizontal ? std::nullopt : proposal.width, m_vertical ? std::nullopt : proposal.height};
}

QSizeF FixedSizeLayout::sizeThatFits(const ProposedSize& proposal, const LayoutSubviews& subviews) const
{
    if (subviews.empty())
        return {0, 0};
    return subviews.front().sizeThatFits(inner(proposal));
}

void FixedSizeLayout::placeSubviews(const QRectF& bounds, const ProposedSize&, const LayoutSubviews& subviews) const
{
    if (!subviews.empty())
        placeAligned(subviews.front(), bounds, inner(ProposedSize::of(bounds.size())), Alignment::center);
}

std::optional<double> FixedSizeLayout::baseline(const QSizeF& size, const LayoutSubviews& subviews, bool last) const
{
    if (subviews.empty())
        return std::nullopt;
    return alignedBaseline(subviews.front(), size, inner(ProposedSize::of(size)), Alignment::center, last);
}

ProposedSize AspectRatioLayout::inner(const ProposedSize& proposal, const LayoutSubviews& subviews) const
{
    double ratio = m_ratio.value_or(0);
    if (!m_ratio) {
        const QSizeF ideal = subviews.front().sizeThatFits(ProposedSize::unspecified());
        ratio = ideal.height() > 0 ? ideal.width() / ideal.height() : 1;
    }
    if (!(ratio > 0) || !std::isfinite(ratio))
        ratio = 1;
    const auto& w = proposal.width;
    const auto& h = proposal.height;
    if (w && h && std::isfinite(*w) && std::isfinite(*h)) {
        const bool widthBound = (*w / *h < ratio) == (m_mode == ContentMode::fit);
        return widthBound ? ProposedSize{*w, *w / ratio} : ProposedSize{*h * ratio, *h};
    }
    if (w && std::isfinite(*w))
        return {*w, *w / ratio};
    if (h && std::isfinite(*h))
        return {*h * ratio, *h};
    return ProposedSize::unspecified();
}

QSizeF AspectRatioLayout::sizeThatFits(const ProposedSize& proposal, const LayoutSubviews& subviews) const
{
    if (subviews.empty())
        return {0, 0};
    return subviews.front().sizeThatFits(inner(proposal, subviews));
}

void AspectRatioLayout::placeSubviews(const QRectF& bounds, const ProposedSize&, const LayoutSubviews& subviews) const
{
    if (!subviews.empty())
        placeAligned(subviews.front(), bounds, inner(ProposedSize::of(bounds.size()), subviews), Alignment::center);
}

QSizeF LayersLayout::sizeThatFits(const ProposedSize& proposal, const LayoutSubviews& subviews) const
{
    if (m_primary >= subviews.size())
        return {0, 0};
    return subviews[m_primary].sizeThatFits(proposal);
}

void LayersLayout::placeSubviews(const QRectF& bounds, const ProposedSize& proposal,
                                 const LayoutSubviews& subviews) const
{
    if (m_primary >= subviews.size())
        return;
    const QSizeF size = subviews[m_primary].sizeThatFits(proposal);
    const QRectF primary(bounds.x() + alignedOffset(HorizontalAlignment::center, bounds.width(), size.width()),
                         bounds.y() + alignedOffset(VerticalAlignment::center, bounds.height(), size.height()),
                         size.width(), size.height());
    for (std::size_t i = 0; i < subviews.size(); ++i) {
        if (i == m_primary)
            subviews[i].place(primary.topLeft(), UnitPoint::topLeading, proposal);
        else
            placeAligned(subviews[i], primary, ProposedSize::of(size), m_alignment);
    }
}

std::optional<double> LayersLayout::baseline(const QSizeF& size, const LayoutSubviews& subviews, bool last) const
{
    if (m_primary >= subviews.size())
        return std::nullopt;
    return subviews[m_primary].baseline(size, last);
}

} // namespace tarnwick::ui
