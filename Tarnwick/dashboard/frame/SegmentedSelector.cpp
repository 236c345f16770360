#include "dashboard/frame/SegmentedSelector.h"

#include "design/TarnwickPalette.h"
#include "design/kit/SednikArrowKeys.h"
#include "design/kit/SednikBareButtonStyle.h"
#include "ui/FocusRing.h"
#include "ui/Views.h"

namespace tarnwick::dashboard {

namespace {

ui::View segment(const SegmentItem& item, const SegmentedTrack& track, const design::TarnwickPalette& palette,
                 design::ColorScheme scheme)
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
    auto segment = ui::button(item.press, label)
                       .buttonStyle(design::SednikBareButtonStyle::sednikBare())
                       .accessibilityTraits(item.selected ? ui::AccessibilityTraits::selected
                                                          : ui::AccessibilityTraits::none);
    return item.title.empty() ? segment : segment.accessibilityLabel(item.title);
}

} // namespace

ui::View SegmentedTrack::body(ui::Context& context) const
{
    const auto scheme = context.get<ui::ColorSchemeKey>();
    const auto palette = design::TarnwickPalette::resolve(scheme);
    std::vector<ui::View> segments;
    std::vector<std::function<void()>> presses;
    std::size_t selectedKey = items.size();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ui::IdKey key = items[i].key.value_or(ui::IdKey(static_cast<int>(i)));
        segments.push_back(segment(items[i], *this, palette, scheme).id(key));
        presses.push_back(items[i].press);
        if (items[i].selected && selectedKey == items.size())
            selectedKey = i;
    }
    // One stop for Tab; Left and Right move the selection.
    const auto selected = selectedKey < items.size() ? std::optional<std::size_t>(selectedKey) : std::nullopt;
    const design::Color track = scheme == design::ColorScheme::dark ? design::Color::black(0.24)
                                                                    : design::Color::black(0.05);
    return ui::hstack({.alignment = ui::VerticalAlignment::center, .spacing = 2}, std::move(segments))
        .padding(2)
        .background(ui::Paint(track), ui::Shape::roundedRectangle(8))
        .animation(animatesSelection ? std::optional(ui::Animation::easeOut(0.12)) : std::nullopt, selectedKey)
        .focusable({.onKeyPress = design::sednikArrowKeyChoice(std::move(presses), selected)})
        .transformEnvironment<ui::FocusRingKey>(
            [](ui::FocusRing& ring) { ring.outline = ui::Shape::roundedRectangle(8); });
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
