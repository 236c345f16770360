#include "design/Color.h"

#include "design/ColorText.h"
#include "design/OKLCH.h"

#include <QString>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tarnwick::design {
namespace {

// User-perceived characters (grapheme clusters): "\r\n" or a letter with its accents count as one.
std::size_t characterCount(std::string_view text)
{
    const QString string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, string);
    std::size_t count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

int hexValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

} // namespace

Color Color::oklch(double l, double c, double h, double alpha)
{
    return OKLCH{l, c, h, alpha}.color();
}

std::optional<Color> Color::fromHex(std::string_view text)
{
    while (text.starts_with('#'))
        text.remove_prefix(1);
    while (text.ends_with('#'))
        text.remove_suffix(1);
    if (characterCount(text) != 6)
        return std::nullopt;

    // Read like a hexadecimal scanner: skip white space, accept 0x, stop at the first non-digit.
    text = trimSpaceAndLineEnds(text);
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && hexValue(text[2]) >= 0)
        text.remove_prefix(2);
    std::uint32_t value = 0;
    std::size_t digits = 0;
    for (; digits < text.size() && hexValue(text[digits]) >= 0; ++digits)
        value = value * 16 + static_cast<std::uint32_t>(hexValue(text[digits])); // at most six digits
    if (digits == 0)
        return std::nullopt;

    const auto byte = [value](int shift) { return static_cast<double>((value >> shift) & 0xFF) / 255; };
    return Color{byte(16), byte(8), byte(0), 1};
}

Color Color::over(const Color& below) const
{
    const double a = alpha + below.alpha * (1 - alpha);
    if (a <= 0)
        return {0, 0, 0, 0};
    const auto mix = [&](double top, double under) { return (top * alpha + under * below.alpha * (1 - alpha)) / a; };
    return {mix(red, below.red), mix(green, below.green), mix(blue, below.blue), a};
}

double Color::luminance() const
{
    const auto linear = [](double channel) {
        channel = std::clamp(channel, 0.0, 1.0);
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

double Color::contrast(const Color& a, const Color& b)
{
    const double la = a.luminance();
    const double lb = b.luminance();
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace tarnwick::design
