#pragma once

// The small square mark of a provider: a rounded tile in the provider's gradient with a white glyph
// chosen by the provider's glyph kind, drawn without bitmaps. Used by the quick panel's cards and
// quiet row and by the dashboard wherever a figure names its provider.
#include "limits/ProviderIdentity.h"
#include "limits/ProviderKind.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <string>

namespace tarnwick::menubar {

struct BrandLogo
{
    limits::ProviderIdentity identity;
    double size = 28; // points, the side of the square

    // The letter glyph: the name's first character, upper-cased; empty for an empty name.
    static std::string initial(const std::string& name);
    // The ring glyph's line width: 0.11 of the size, but at least 1.4.
    static double ringLineWidth(double size);

    ui::View body(ui::Context& context) const;
};

ui::View brandLogo(const limits::ProviderIdentity& identity, double size = 28);
// The built-in identity of the kind.
ui::View brandLogo(limits::ProviderKind provider, double size = 28);

} // namespace tarnwick::menubar
