#include "dashboard/frame/SegmentedSelector.h"

#include "dashboard/frame/ChoiceGroup.h"
#include "design/TarnwickPalette.h"
#include "design/kit/SednikBareButtonStyle.h"
#include "ui/FocusRing.h"
#include "ui/Views.h"

namespace tarnwick::dashboard {

namespace {

ui::View segment(const SegmentItem& item, const SegmentedTrack& track, const design::TarnwickPalette& palette,
                 design::ColorScheme scheme, ui::FocusOptions focus)
{
    const auto shape = ui::Shape::roundedRectangle(6);
    const design::Color fill = !item.selected                          ? design::Color::white(0)
                               : scheme == design::ColorScheme::light ? design::Color::white()
                                                                      : design::Color::white(0.10);
    const auto label = (item.label.isEmpty() ? ui::text(item.title) : item.label)
                           .font({.size = 12,
                                  .weight = item.selected ? design::FontWeight::medium : design::FontWeight::regular})
                           .foreground(item.selected ? palette.text : palette.secondary)
                           .lineLimit(1)
                           .fixedSize()
                           .padding(ui::Edges::horizontal, track.segmentPadding)
                           .frame(ui::View::FlexibleFrame{.minHeight = 26})
                           .background(ui::Paint(fill), shape)
                           .overlay(ui::when(item.selected && track.outlinesSelection, shape.stroke(palette.border, 1)))
                           .contentShape(shape);
    // A radio button of the group; the selected trait as well, which the Parts give the segment.
    const auto traits = ui::AccessibilityTraits::radioButton |
                        (item.selected ? ui::AccessibilityTraits::selected | ui::AccessibilityTraits::checked
                                       : ui::AccessibilityTraits::none);
    auto segment = ui::button(item.press, label)
                       .buttonStyle(design::SednikBareButtonStyle::sednikBare())
                       .focusable(std::move(focus))
                       .accessibilityElement(ui::AccessibilityChildren::combine)
                       .accessibilityTraits(traits);
    const std::string& name = item.spoken.empty() ? item.title : item.spoken;
    return name.empty() ? segment : segment.accessibilityLabel(name);
}

} // namespace

ui::View SegmentedTrack::body(ui::Context& context) const
{
    const auto scheme = context.get<ui::ColorSchemeKey>();
    const auto palette = design::TarnwickPalette::resolve(scheme);
    std::size_t selectedKey = items.size();
    for (std::size_t i = 0; i < items.size() && selectedKey == items.size(); ++i)
        if (items[i].selected)
            selectedKey = i;
    std::vector<std::function<void()>> presses;
    for (const auto& item : items)
        presses.push_back(item.press);
    auto focus = choiceGroupFocus(context, std::move(presses),
                                  selectedKey < items.size() ? std::optional(selectedKey) : std::nullopt);
    std::vector<ui::View> segments;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ui::IdKey key = items[i].key.value_or(ui::IdKey(static_cast<int>(i)));
        segments.push_back(segment(items[i], *this, palette, scheme, std::move(focus[i])).id(key));
    }
    const design::Color track = scheme == design::ColorScheme::dark ? design::Color::black(0.24)
                                                                    : design::Color::black(0.05);
    return ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 2}, std::move(segments))
        .padding(2)
        .background(ui::Paint(track), ui::Shape::roundedRectangle(8))
        .animation(animatesSelection ? std::optional(ui::Animation::easeOut(0.12)) : std::nullopt, selectedKey)
        .accessibilityElement(ui::AccessibilityChildren::contain)
        .accessibilityLabel(name)
        .transformEnvironment<ui::FocusRingKey>(
            [](ui::FocusRing& ring) { ring.outline = ui::Shape::roundedRectangle(6); });
}

ui::View segmentedTrack(std::vector<SegmentItem> items)
{
    return ui::component(SegmentedTrack{std::move(items)});
}

ui::View segmentedTrack(SegmentedTrack track)
{
    return ui::component(std::move(track));
}

} // namespace tarnwick::dashboard
