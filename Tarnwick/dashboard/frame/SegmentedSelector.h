#pragma once

// The pill-shaped row of choices bound to one value (provider filter, history range). The track and
// segment painter below is shared with the settings pane's three-way selector.
#include "ui/Binding.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::dashboard {

// One segment as the painter draws it.
struct SegmentItem
{
    std::string title; // the label's text, and its accessible name
    bool selected = false;
    std::function<void()> press;
    ui::View label;               // empty: the title as plain text
    std::optional<ui::IdKey> key; // absent: the segment's position
};

// The track with its segments, leading to trailing. By default selection changes animate with an
// ease-out of 0.12 s whatever the reduce-motion setting, and the selected segment is outlined.
struct SegmentedTrack
{
    std::vector<SegmentItem> items;
    double segmentPadding = 11; // leading and trailing, per segment
    bool outlinesSelection = true;
    bool animatesSelection = true;

    ui::View body(ui::Context& context) const;
};

ui::View segmentedTrack(std::vector<SegmentItem> items);
ui::View segmentedTrack(SegmentedTrack track);

// Writes the selection only when the pressed value differs from the current one.
template <class T> void chooseSegment(const ui::Binding<T>& selection, const T& value)
{
    if (!(selection.get() == value))
        selection.set(value);
}

template <class T>
ui::View segmentedSelector(const std::vector<T>& values, ui::Binding<T> selection,
                           const std::function<std::string(const T&)>& label)
{
    std::vector<SegmentItem> items;
    const T current = selection.get();
    for (const T& value : values) {
        items.push_back({label(value), value == current, [selection, value] { chooseSegment(selection, value); }});
    }
    return segmentedTrack(std::move(items));
}

} // namespace tarnwick::dashboard
