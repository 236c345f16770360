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
    const double faded = look.partsOpacity;
    const ui::Paint fill = look.statusTint ? ui::Paint(look.statusTint->opacity(0.09 * faded)) : ui::Paint::clear();
    const ui::Paint outline =
        ui::Paint(look.statusTint ? look.statusTint->opacity(0.5 * faded) : palette.border.opacity(faded));
    return ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 6},
                      {
                          ui::Shape::circle().fill(look.dot.opacity(faded)).frame({.width = 7, .height = 7}),
                          ui::text({
                                       {.text = snapshot.provider.name + " ", .foreground = look.nameColor},
                                       {.text = look.value, .foreground = look.valueColor},
                                   })
                              .font({.size = 11.5, .weight = design::FontWeight::semibold})
                              .monospacedDigit()
                              .lineLimit(1)
                              .fixedSize()
                              .opacity(look.textOpacity),
                      })
        .padding(ui::EdgeInsets{.top = 4.5, .leading = 10, .bottom = 4.5, .trailing = 10})
        .background(fill, shape)
        .overlay(shape.stroke(outline, 1))
        .accessibilityElement(ui::AccessibilityChildren::combine)
        .help(LiveChips::chipHelp(snapshot, now));
}

ui::View outlinedCapsule(ui::View content, const design::TarnwickPalette& palette, double outlineOpacity = 1)
{
    const auto shape = ui::Shape::capsule();
    return std::move(content)
        .font({.size = 11.5, .weight = design::FontWeight::semibold})
        .monospacedDigit()
        .lineLimit(1)
        .fixedSize()
        .padding(ui::EdgeInsets{.top = 4.5, .leading = 10, .bottom = 4.5, .trailing = 10})
        // Opaque: on a narrow window it may lie over the sidebar's edge.
        .background(ui::Paint(palette.background), shape)
        .overlay(shape.stroke(palette.border.opacity(outlineOpacity), 1));
}

// "Codex 42%" for each snapshot, a line each.
std::string readings(std::span<const limits::ProviderSnapshot> snapshots, const design::TarnwickPalette& palette,
                     platform::Date now, const char* separator)
{
    std::string text;
    for (const auto& snapshot : snapshots) {
        if (!text.empty())
            text += separator;
        text += snapshot.provider.name + " " + LiveChips::look(snapshot, palette, now).value;
    }
    return text;
}

// Stands for the last `hidden` chips of the row: "+N", their readings in its tooltip.
ui::View moreChip(std::span<const limits::ProviderSnapshot> hidden, const design::TarnwickPalette& palette,
                  platform::Date now)
{
    return outlinedCapsule(ui::text("+" + std::to_string(hidden.size())).foreground(palette.secondary), palette)
        .accessibilityElement(ui::AccessibilityChildren::ignore)
        .accessibilityLabel(std::to_string(hidden.size()) + " more")
        .help(readings(hidden, palette, now, "\n"));
}

// A chip without the provider's name: its dot and value; the name and the rest in its tooltip.
ui::View compactChip(const limits::ProviderSnapshot& snapshot, const design::TarnwickPalette& palette,
                     platform::Date now)
{
    const ChipLook look = LiveChips::look(snapshot, palette, now);
    return outlinedCapsule(
               ui::hstack(
                   {.alignment = ui::VerticalAlignment::center, .spacing = 6},
                   {
                       ui::Shape::circle().fill(look.dot.opacity(look.partsOpacity)).frame({.width = 7, .height = 7}),
                       ui::text(look.value).foreground(look.valueColor).opacity(look.textOpacity),
                   }),
               palette, look.partsOpacity)
        .accessibilityElement(ui::AccessibilityChildren::ignore)
        .accessibilityLabel(snapshot.provider.name + " " + look.value)
        .help(LiveChips::chipHelp(snapshot, now));
}

// Every reading in one chip: "N limits" with the most urgent one's dot, the readings in its
// tooltip and its accessible name.
ui::View summaryChip(std::span<const limits::ProviderSnapshot> all, const design::TarnwickPalette& palette,
                     platform::Date now)
{
    const ChipLook first = LiveChips::look(all.front(), palette, now);
    const std::string title = std::to_string(all.size()) + " limits";
    return outlinedCapsule(ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 6},
                                      {
                                          ui::Shape::circle().fill(first.dot).frame({.width = 7, .height = 7}),
                                          ui::text(title).foreground(palette.text),
                                      }),
                           palette)
        .accessibilityElement(ui::AccessibilityChildren::ignore)
        .accessibilityLabel(title + ": " + readings(all, palette, now, ", "))
        .help(readings(all, palette, now, "\n"));
}

// The chips in their order while they fit the width offered; when they do not, the leading ones
// that fit beside a "+N" chip for the rest; else a compact chip (dot and value) for each; else one
// chip for them all, shown even where it does not fit, so the readings are never all gone.
// Subviews: the n chips, the "+N" chips for N = 1 … n − 1, the n compact chips, then (with two
// chips or more) the one for them all; those not shown are left unplaced.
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
    // The total width of the subviews in a row, with the spacing between them.
    double width(std::size_t first, std::size_t count, const ui::LayoutSubviews& subviews) const
    {
        double total = count == 0 ? 0 : -m_spacing;
        for (std::size_t i = first; i < first + count; ++i)
            total += subviews[i].sizeThatFits({}).width() + m_spacing;
        return total;
    }

    static std::vector<std::size_t> run(std::size_t first, std::size_t count)
    {
        std::vector<std::size_t> indexes(count);
        std::iota(indexes.begin(), indexes.end(), first);
        return indexes;
    }

    // The subviews shown, leading to trailing.
    std::vector<std::size_t> shown(const ui::ProposedSize& proposal, const ui::LayoutSubviews& subviews) const
    {
        const std::size_t n = m_chips;
        if (n == 0 || subviews.size() < 3 * n - 1 + (n > 1 ? 1 : 0))
            return {};
        const double room = proposal.width.value_or(ui::infinity);
        if (width(0, n, subviews) <= room)
            return run(0, n);
        // The most chips that fit beside the "+N" chip for the others.
        for (std::size_t k = n - 1; k >= 1; --k) {
            const std::size_t more = n + (n - k) - 1;
            if (width(0, k, subviews) + m_spacing + subviews[more].sizeThatFits({}).width() <= room) {
                auto indexes = run(0, k);
                indexes.push_back(more);
                return indexes;
            }
        }
        const std::size_t compact = 2 * n - 1;
        if (n == 1 || width(compact, n, subviews) <= room)
            return run(compact, n);
        return {3 * n - 1};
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
    look.value = look.remaining ? wholePercent(*look.remaining) : std::string("—");
    look.dimmed = snapshot.isStale(now);
    look.partsOpacity = look.dimmed ? staleOpacity : 1;
    look.textOpacity = look.dimmed ? staleTextOpacity : 1;
    // Inked for where the text is drawn: on the chip's tint, faded with it when stale.
    const design::InkGround ground{
        .fill = look.statusTint ? std::optional(look.statusTint->opacity(0.09 * look.partsOpacity)) : std::nullopt,
        .opacity = look.textOpacity};
    look.nameColor = palette.ink(look.statusTint.value_or(palette.text), ground);
    look.valueColor = palette.ink(look.statusTint.value_or(accent), ground);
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
    // The views the row may need in place of them, as ChipRow lists them.
    const std::span<const limits::ProviderSnapshot> all(snapshots);
    for (std::size_t hidden = 1; hidden < snapshots.size(); ++hidden)
        chips.push_back(moreChip(all.last(hidden), palette, now).id(ui::IdKey("more-" + std::to_string(hidden))));
    for (const auto& snapshot : snapshots)
        chips.push_back(compactChip(snapshot, palette, now).id(ui::IdKey("compact-" + snapshot.provider.id)));
    if (snapshots.size() > 1)
        chips.push_back(summaryChip(all, palette, now).id(ui::IdKey("all")));
    return ui::layout(std::make_shared<ChipRow>(snapshots.size(), 7), std::move(chips));
}

ui::View liveChips(std::vector<limits::ProviderSnapshot> snapshots, platform::Date now)
{
    return ui::component(LiveChips{std::move(snapshots), now});
}

} // namespace tarnwick::dashboard
