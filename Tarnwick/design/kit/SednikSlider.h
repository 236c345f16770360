#pragma once

// The kit's horizontal slider over a closed range, with an optional step: a capsule track, a
// filled part and a round thumb, driven by a drag that starts with the press. The value belongs
// to the caller and is written on every change of the drag; a value outside the range is drawn
// at the nearest end and left as it is until the user drags.
#include "ui/Binding.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <optional>

namespace tarnwick::design {

// A closed range of reals; lower ≤ upper.
struct SednikSliderRange
{
    double lower = 0;
    double upper = 1;
};

struct SednikSlider
{
    ui::Binding<double> value;
    SednikSliderRange range;
    std::optional<double> step; // absent, not positive or not finite: continuous

    // Where the thumb is shown: (value − lower) / (upper − lower) clamped to 0…1; 0 for an empty
    // range or a value that is not a number.
    static double fraction(double value, const SednikSliderRange& range);
    // The value for a drag at x points into a strip of the given width. Steps are multiples of
    // `step` counted from zero, not from the lower bound; the result is clamped to the range.
    static double valueAt(double x, double stripWidth, const SednikSliderRange& range, std::optional<double> step);

    ui::View body(ui::Context& context) const;
};

struct SednikSliderOptions
{
    SednikSliderRange range;
    std::optional<double> step; // absent: continuous
};

ui::View sednikSlider(ui::Binding<double> value, SednikSliderOptions options = {});

} // namespace tarnwick::design
