#pragma once

// The settings pane's pill-shaped selector over a short list of values with text labels. It draws
// like the dashboard's segmented selector, but segments are identified by the value's raw value,
// have 12 points of side padding, no outline and no selection animation, and pressing the
// selected segment writes its value again.
#include "dashboard/frame/SegmentedSelector.h"

#include <functional>
#include <string>
#include <vector>

namespace tarnwick::dashboard {

template <class T>
requires requires(const T& value)
{
    ui::IdKey(rawValue(value));
}
ui::View segmentedSelector3(const std::vector<T>& values, ui::Binding<T> selection,
                            const std::function<std::string(const T&)>& label, std::string name)
{
    SegmentedTrack track{
        .name = std::move(name), .segmentPadding = 12, .outlinesSelection = false, .animatesSelection = false};
    const T current = selection.get();
    for (const T& value : values) {
        track.items.push_back({.title = label(value),
                               .selected = value == current,
                               .press = [selection, value] { selection.set(value); },
                               .key = ui::IdKey(rawValue(value))});
    }
    return segmentedTrack(std::move(track));
}

} // namespace tarnwick::dashboard
