#include "dashboard/frame/LiveChips.h"

#include "analytics/TarnwickFormat.h"
#include "limits/LimitThresholds.h"
#include "ui/Views.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <span>
#include <vector>

namespace tarnwick::dashboard {

namespace {

// Rounded half away from zero; the caution test uses the unrounded value.
std::string wholePercent(double remaining)
{
    return std::to_string(static_cast<long long>(std::round(remaining))) + "%";
}

ui::View chip(const limits::ProviderSnapshot& snapshot, const design::TarnwickPalette& palette, platform::Date now)
{
    const ChipLook look = LiveChips::look(snapshot, palette, now);
    const auto shape = ui::Shape::capsule();
    const ui::Paint fill = look.statusTint ? ui::Paint(look.statusTint->opacity(0.09)) : ui::Paint::clear();
    const ui::Paint outline = look.statusTint ? ui::Paint(look.statusTint->opacity(0.5)) : ui::Paint(palette.border);
    return ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 6},
                      {
                          ui::Shape::circle().fill(look.dot).frame({.width = 7, .height = 7}),
                          ui::text({
                                       {.text = snapshot.provider.name + " ", .foreground = look.nameColor},
                                       {.text = look.value, .foreground = look.valueColor},
                                   })
                              .font({.size = 11.5, .weight = design::FontWeight::semibold})
                              .monospacedDigit()
                              .lineLimit(1)
                              .fixedSize(),
                      })
        .padding(ui::EdgeInsets{.top = 4.5, .leading = 10, .bottom = 4.5, .trailing = 10})
        .background(fill, shape)
        .overlay(shape.stroke(outline, 1))
        .opacity(look.dimmed ? 0.6 : 1)
        .accessibilityElement(ui::AccessibilityChildren::combine)
        .help(LiveChips::chipHelp(snapshot, now));
}

// Stands for the last `hidden` chips of the row: "+N", their readings in its tooltip.
ui::View moreChip(std::span<const limits::ProviderSnapshot> hidden, const design::TarnwickPalette& palette,
                  platform::Date now)
{
    std::string help;
    for (const auto& snapshot : hidden) {
        if (!help.empty())
            help += '\n';
        help += snapshot.provider.name + " " + LiveChips::look(snapshot, palette, now).value;
    }
    const auto shape = ui::Shape::capsule();
    return ui::text("+" + std::to_string(hidden.size()))
        .font({.size = 11.5, .weight = design::FontWeight::semibold})
        .monospacedDigit()
        .foreground(palette.secondary)
        .lineLimit(1)
        .fixedSize()
        .padding(ui::EdgeInsets{.top = 4.5, .leading = 10, .bottom = 4.5, .trailing = 10})
        .overlay(shape.stroke(palette.border, 1))
        .accessibilityElement(ui::AccessibilityChildren::ignore)
        .accessibilityLabel(std::to_string(hidden.size()) + " more")
        .help(help);
}

// The chips in their order while they fit the width offered; when they do not, the leading ones
// that fit beside the "+N" chip for the rest (nothing where not even that fits). Subviews: the
// chips, then the "+N" chips for N = 1 … the number of chips; those not shown are left unplaced.
class ChipRow : public ui::Layout
{
public:
    ChipRow(std::size_t chips, double spacing) : m_chips(chips), m_spacing(spacing) {}

    QSizeF sizeThatFits(const ui::ProposedSize& proposal, const ui::LayoutSubviews& subviews) const override
    {
        return size(shown(proposal, subviews), subviews);
    }

    void placeSubviews(const QRectF& bounds, const ui::ProposedSize& proposal,
                       const ui::LayoutSubviews& subviews) const override
    {
        const auto indexes = shown(proposal, subviews);
        const double height = size(indexes, subviews).height();
        double x = bounds.left();
        for (const std::size_t i : indexes) {
            const QSizeF child = subviews[i].sizeThatFits({});
            subviews[i].place(QPointF(x, bounds.top() + (height - child.height()) / 2), ui::UnitPoint::topLeading, {});
            x += child.width() + m_spacing;
        }
    }

    bool operator==(const ChipRow&) const = default;

private:
    // The subviews shown, leading to trailing.
    std::vector<std::size_t> shown(const ui::ProposedSize& proposal, const ui::LayoutSubviews& subviews) const
    {
        const std::size_t n = std::min(m_chips, subviews.size());
        const double room = proposal.width.value_or(ui::infinity);
        // leading[k]: the first k chips with the spacing after each.
        std::vector<double> leading(n + 1, 0);
        for (std::size_t i = 0; i < n; ++i)
            leading[i + 1] = leading[i] + subviews[i].sizeThatFits({}).width() + m_spacing;
        std::vector<std::size_t> indexes;
        if (n == 0 || leading[n] - m_spacing <= room) {
            indexes.resize(n);
            std::iota(indexes.begin(), indexes.end(), 0);
            return indexes;
        }
        // The most chips that fit beside the "+N" chip for the others; none when not even that fits.
        for (std::size_t k = n; k-- > 0;) {
            const std::size_t more = 2 * n - k - 1;
            if (more < subviews.size() && leading[k] + subviews[more].sizeThatFits({}).width() <= room) {
                indexes.resize(k);
                std::iota(indexes.begin(), indexes.end(), 0);
                indexes.push_back(more);
                break;
            }
        }
        return indexes;
    }

    QSizeF size(const std::vector<std::size_t>& indexes, const ui::LayoutSubviews& subviews) const
    {
        QSizeF total(indexes.empty() ? 0 : -m_spacing, 0);
        for (const std::size_t i : indexes) {
            const QSizeF child = subviews[i].sizeThatFits({});
            total = QSizeF(total.width() + child.width() + m_spacing, std::max(total.height(), child.height()));
        }
        return total;
    }

    std::size_t m_chips;
    double m_spacing;
};

} // namespace

ChipLook LiveChips::look(const limits::ProviderSnapshot& snapshot, const design::TarnwickPalette& palette,
                         platform::Date now)
{
    ChipLook look;
    look.remaining = snapshot.remainingPercent();
    look.low = look.remaining.value_or(100) <= limits::cautionRemaining;
    const design::Color accent = palette.accent(snapshot.provider);
    look.dot = palette.urgency(look.remaining, accent);
    if (look.low)
        look.statusTint = palette.urgency(look.remaining, std::nullopt);
    look.nameColor = look.statusTint.value_or(palette.text);
    look.valueColor = look.statusTint.value_or(accent);
    look.value = look.remaining ? wholePercent(*look.remaining) : std::string("—");
    look.dimmed = snapshot.isStale(now);
    return look;
}

std::string LiveChips::chipHelp(const limits::ProviderSnapshot& snapshot, platform::Date now)
{
    std::string help = snapshot.provider.name + " · " + snapshot.plan;
    if (const auto window = snapshot.bindingWindow())
        help += "\n" + window->title + ": " + analytics::TarnwickFormat::leftText(window->usedPercent) + " · " +
                analytics::TarnwickFormat::resetPhrase(window->resetsAt, now);
    if (snapshot.updatedAt != platform::Date::distantPast())
        help += "\nSynced " + analytics::TarnwickFormat::agePhrase(snapshot.updatedAt, now);
    return help;
}

ui::View LiveChips::body(ui::Context& context) const
{
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    std::vector<ui::View> chips;
    for (const auto& snapshot : snapshots)
        chips.push_back(chip(snapshot, palette, now).id(ui::IdKey(snapshot.provider.id)));
    // One "+N" chip for each number of chips that may give way; the row shows the one it needs.
    const std::span<const limits::ProviderSnapshot> all(snapshots);
    for (std::size_t hidden = 1; hidden <= snapshots.size(); ++hidden)
        chips.push_back(moreChip(all.last(hidden), palette, now).id(ui::IdKey("more-" + std::to_string(hidden))));
    return ui::layout(std::make_shared<ChipRow>(snapshots.size(), 7), std::move(chips));
}

ui::View liveChips(std::vector<limits::ProviderSnapshot> snapshots, platform::Date now)
{
    return ui::component(LiveChips{std::move(snapshots), now});
}

} // namespace tarnwick::dashboard
