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
    std::string spoken;           // what a screen reader says, when the title is no word ("7D")
};

// The track with its segments, leading to trailing. By default selection changes animate with an
// ease-out of 0.12 s whatever the reduce-motion setting, and the selected segment is outlined.
struct SegmentedTrack
{
    std::vector<SegmentItem> items;
    std::string name;           // the group's accessible name ("Range")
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

// `name` names the group for a screen reader; `spoken`, when given, says each choice in words.
template <class T>
ui::View segmentedSelector(const std::vector<T>& values, ui::Binding<T> selection,
                           const std::function<std::string(const T&)>& label, std::string name,
                           const std::function<std::string(const T&)>& spoken = {})
{
    SegmentedTrack track{.name = std::move(name)};
    const T current = selection.get();
    for (const T& value : values) {
        track.items.push_back({.title = label(value),
                               .selected = value == current,
                               .press = [selection, value] { chooseSegment(selection, value); },
                               .spoken = spoken ? spoken(value) : std::string()});
    }
    return segmentedTrack(std::move(track));
}

} // namespace tarnwick::dashboard
