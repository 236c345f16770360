#include "design/QtConversion.h"

#include "design/BundledFonts.h"

#include <QString>
#include <cmath>

namespace tarnwick::design {
namespace {

float unit(double x)
{
    if (!(x > 0))
        return 0;
    return x >= 1 ? 1.0f : static_cast<float>(x);
}

QFont::Weight qtWeight(FontWeight weight)
{
    switch (weight) {
    case FontWeight::ultraLight:
        return QFont::Thin;
    case FontWeight::thin:
        return QFont::ExtraLight;
    case FontWeight::light:
        return QFont::Light;
    case FontWeight::regular:
        return QFont::Normal;
    case FontWeight::medium:
        return QFont::Medium;
    case FontWeight::semibold:
        return QFont::DemiBold;
    case FontWeight::bold:
        return QFont::Bold;
    case FontWeight::heavy:
        return QFont::ExtraBold;
    case FontWeight::black:
        return QFont::Black;
    }
    return QFont::Normal;
}

} // namespace

QColor toQColor(const Color& color)
{
    return QColor::fromRgbF(unit(color.red), unit(color.green), unit(color.blue), unit(color.alpha));
}

QFont toQFont(const FontDescription& font)
{
    BundledFonts::registerFonts();
    const bool mono = font.design == FontDescription::Design::monospaced;
    QFont result;
    // The first family draws; the others, in order, give the glyphs it lacks.
    QStringList families;
    if (font.family)
        families << QString::fromStdString(*font.family);
    families << (mono ? BundledFonts::mono : BundledFonts::sans);
    if (mono)
        families << BundledFonts::monoFallback;
    families << BundledFonts::fallback;
    families.removeDuplicates();
    result.setFamilies(families);
    if (mono)
        result.setStyleHint(QFont::Monospace);
    // Qt's font points are 1/72 inch at a logical 96 dpi: 0.75 of a device-independent pixel.
    if (std::isfinite(font.size) && font.size > 0)
        result.setPointSizeF(font.size * 0.75);
    result.setWeight(qtWeight(font.weight));
    return result;
}

} // namespace tarnwick::design
