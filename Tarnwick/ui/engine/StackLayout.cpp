#include "ui/engine/StackLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tarnwick::ui {
namespace {

double along(const QSizeF& size, bool vertical)
{
    return vertical ? size.height() : size.width();
}

double across(const QSizeF& size, bool vertical)
{
    return vertical ? size.width() : size.height();
}

ProposedSize make(bool vertical, std::optional<double> main, std::optional<double> cross)
{
    return vertical ? ProposedSize{cross, main} : ProposedSize{main, cross};
}

} // namespace

StackLayout::StackLayout(bool vertical, double spacing, HorizontalAlignment horizontal, VerticalAlignment vertical_)
    : m_vertical(vertical), m_spacing(std::isfinite(spacing) ? spacing : defaultSpacing), m_horizontal(horizontal),
      m_verticalAlignment(vertical_)
{
}

void StackLayout::arrange(const ProposedSize& proposal, const LayoutSubviews& subviews, Arrangement& a) const
{
    const std::size_t n = subviews.size();
    if (n == 0)
        return;
    a.children.resize(n);
    auto& c = a.children;
    const auto main = m_vertical ? proposal.height : proposal.width;
    const auto cross = m_vertical ? proposal.width : proposal.height;
    const double spacingTotal = m_spacing * double(n - 1);

    if (!main) {
        for (std::size_t i = 0; i < n; ++i) {
            c[i].proposal = make(m_vertical, std::nullopt, cross);
            c[i].size = subviews[i].sizeThatFits(c[i].proposal);
        }
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            c[i].minimum = along(subviews[i].sizeThatFits(make(m_vertical, 0.0, cross)), m_vertical);
            const double maximum = along(subviews[i].sizeThatFits(make(m_vertical, infinity, cross)), m_vertical);
            c[i].flexibility = maximum - c[i].minimum;
        }
        auto& order = a.order;
        order.resize(n);
        std::iota(order.begin(), order.end(), 0);
        // Within a priority, spacers come last: they are the most flexible children and take what
        // remains once the others have their lengths.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
            const double px = subviews[x].priority(), py = subviews[y].priority();
            if (px != py)
                return px > py;
            const bool sx = subviews[x].isSpacer(), sy = subviews[y].isSpacer();
            if (sx != sy)
                return sy;
            return c[x].flexibility < c[y].flexibility;
        });
        double remaining = *main - spacingTotal;
        std::size_t i = 0;
        while (i < n) {
            // One priority group at a time; lower groups keep at least their minimum lengths.
            const double priority = subviews[order[i]].priority();
            std::size_t end = i;
            while (end < n && subviews[order[end]].priority() == priority)
                ++end;
            double reserved = 0;
            for (std::size_t j = end; j < n; ++j)
                reserved += c[order[j]].minimum;
            // The group's spacers keep their minimum lengths while the others are placed.
            double spacerMinimum = 0;
            std::size_t others = 0;
            for (std::size_t j = i; j < end; ++j) {
                if (subviews[order[j]].isSpacer())
                    spacerMinimum += c[order[j]].minimum;
                else
                    ++others;
            }
            double available = remaining - reserved;
            for (std::size_t j = i; j < end; ++j) {
                const std::size_t k = order[j];
                double share;
                if (subviews[k].isSpacer()) {
                    share = std::max(available, 0.0) / double(end - j);
                } else {
                    share = std::max(available - spacerMinimum, 0.0) / double(others);
                    --others;
                }
                c[k].proposal = make(m_vertical, share, cross);
                c[k].size = subviews[k].sizeThatFits(c[k].proposal);
                available -= along(c[k].size, m_vertical);
                remaining -= along(c[k].size, m_vertical);
            }
            i = end;
        }
    }

    // Across the axis: alignment, or baselines lined up for a horizontal stack.
    const bool baselines = !m_vertical && (m_verticalAlignment == VerticalAlignment::firstTextBaseline ||
                                            m_verticalAlignment == VerticalAlignment::lastTextBaseline);
    double crossExtent = 0;
    double maxAscent = 0, maxDescent = 0;
    for (std::size_t i = 0; i < n; ++i) {
        crossExtent = std::max(crossExtent, across(c[i].size, m_vertical));
        if (baselines) {
            const bool last = m_verticalAlignment == VerticalAlignment::lastTextBaseline;
            c[i].ascent = subviews[i].baseline(c[i].size, last).value_or(c[i].size.height());
            maxAscent = std::max(maxAscent, c[i].ascent);
            maxDescent = std::max(maxDescent, c[i].size.height() - c[i].ascent);
        }
    }
    if (baselines)
        crossExtent = maxAscent + maxDescent;

    double position = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double extent = across(c[i].size, m_vertical);
        double offset;
        if (m_vertical)
            offset = alignedOffset(m_horizontal, crossExtent, extent);
        else if (baselines)
            offset = maxAscent - c[i].ascent;
        else
            offset = alignedOffset(m_verticalAlignment, crossExtent, extent);
        c[i].frame = m_vertical ? QRectF(offset, position, c[i].size.width(), c[i].size.height())
                                : QRectF(position, offset, c[i].size.width(), c[i].size.height());
        position += along(c[i].size, m_vertical) + (i + 1 < n ? m_spacing : 0);
    }
    a.size = m_vertical ? QSizeF(crossExtent, position) : QSizeF(position, crossExtent);
}

QSizeF StackLayout::sizeThatFits(const ProposedSize& proposal, const LayoutSubviews& subviews) const
{
    Arrangement a;
    arrange(proposal, subviews, a);
    return a.size;
}

void StackLayout::placeSubviews(const QRectF& bounds, const ProposedSize& proposal,
                                const LayoutSubviews& subviews) const
{
    Arrangement a;
    arrange(proposal, subviews, a);
    // A stack given more room than it wants keeps its content centred across the axis.
    const double slack = m_vertical ? bounds.width() - a.size.width() : bounds.height() - a.size.height();
    for (std::size_t i = 0; i < subviews.size(); ++i) {
        QPointF origin = bounds.topLeft() + a.children[i].frame.topLeft();
        if (m_vertical)
            origin.rx() += alignedOffset(m_horizontal, slack, 0);
        else
            origin.ry() += alignedOffset(m_verticalAlignment, slack, 0);
        subviews[i].place(origin, UnitPoint::topLeading, a.children[i].proposal);
    }
}

std::optional<double> StackLayout::baseline(const QSizeF& size, const LayoutSubviews& subviews, bool last) const
{
    if (subviews.empty())
        return std::nullopt;
    Arrangement a;
    arrange(ProposedSize::of(size), subviews, a);
    if (m_vertical) {
        const std::size_t i = last ? subviews.size() - 1 : 0;
        if (auto b = subviews[i].baseline(a.children[i].frame.size(), last))
            return a.children[i].frame.top() + *b;
        return std::nullopt;
    }
    // A row's baseline is that of its first child with text, so a symbol before a label does not hide it.
    for (std::size_t i = 0; i < subviews.size(); ++i)
        if (auto b = subviews[i].baseline(a.children[i].frame.size(), last))
            return a.children[i].frame.top() + *b;
    return std::nullopt;
}

QSizeF ZStackLayout::sizeThatFits(const ProposedSize& proposal, const LayoutSubviews& subviews) const
{
    QSizeF size(0, 0);
    for (const auto& s : subviews) {
        const QSizeF child = s.sizeThatFits(proposal);
        size = QSizeF(std::max(size.width(), child.width()), std::max(size.height(), child.height()));
    }
    return size;
}

void ZStackLayout::placeSubviews(const QRectF& bounds, const ProposedSize& proposal,
                                 const LayoutSubviews& subviews) const
{
    for (const auto& s : subviews) {
        const QSizeF child = s.sizeThatFits(proposal);
        const QPointF origin(bounds.x() + alignedOffset(m_alignment.horizontal, bounds.width(), child.width()),
                             bounds.y() + alignedOffset(m_alignment.vertical, bounds.height(), child.height()));
        s.place(origin, UnitPoint::topLeading, proposal);
    }
}

} // namespace tarnwick::ui
