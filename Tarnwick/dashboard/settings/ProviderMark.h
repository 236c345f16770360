#pragma once

// The small square mark of a catalogue provider in the providers section: its bundled logo on a
// tile tinted with the provider's colour, or the drawn brand logo when it has no logo.
#include "limits/ProviderDescriptor.h"
#include "ui/Context.h"
#include "ui/View.h"

namespace tarnwick::dashboard {

struct ProviderMark
{
    limits::ProviderDescriptor descriptor;
    double size = 22; // points, the side of the square

    static double cornerRadius(double size) { return size * 0.3; }
    // The side of the square the logo is fitted into.
    static double logoSide(double size) { return size * 0.62; }

    ui::View body(ui::Context& context) const;
};

ui::View providerMark(const limits::ProviderDescriptor& descriptor, double size = 22);

} // namespace tarnwick::dashboard
