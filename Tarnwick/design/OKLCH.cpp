#include "design/OKLCH.h"

#include "design/ColorText.h"
#include "platform/core/HashMix.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tarnwick::design {
namespace {

constexpr double pi = 3.141592653589793;

// OKLab's published reference conversion, ten-decimal constants.
constexpr double linearToLms[3][3] = {
    {0.4122214708, 0.5363325363, 0.0514459929},
    {0.2119034982, 0.6806995451, 0.1073969566},
    {0.0883024619, 0.2817188376, 0.6299787005},
};
constexpr double lmsToLab[3][3] = {
    {0.2104542553, 0.7936177850, -0.0040720468},
    {1.9779984951, -2.4285922050, 0.4505937099},
    {0.0259040371, 0.7827717662, -0.8086757660},
};
constexpr double labToLms[3][3] = {
    {1.0, 0.3963377774, 0.2158037573},
    {1.0, -0.1055613458, -0.0638541728},
    {1.0, -0.0894841775, -1.2914855480},
};
constexpr double lmsToLinear[3][3] = {
    {4.0767416621, -3.3077115913, 0.2309699292},
    {-1.2684380046, 2.6097574011, -0.3413193965},
    {-0.0041960863, -0.7034186147, 1.7076147010},
};

std::array<double, 3> multiply(const double (&m)[3][3], const std::array<double, 3>& v)
{
    std::array<double, 3> out{};
    for (int row = 0; row < 3; ++row)
        out[row] = m[row][0] * v[0] + m[row][1] * v[1] + m[row][2] * v[2];
    return out;
}

// Clamps into 0…1; a NaN passes unchanged.
double clampUnit(double x)
{
    if (x <= 0)
        return 0;
    if (x > 1)
        return 1;
    return x;
}

// The sRGB transfer function (IEC 61966-2-1), clipped.
double encode(double x)
{
    if (!std::isfinite(x))
        return 0;
    const double y = x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1.0 / 2.4) - 0.055;
    return y <= 0 ? 0 : (y > 1 ? 1 : y);
}

double decode(double x)
{
    return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
}

std::vector<std::string_view> splitAtSpacesAndCommas(std::string_view text)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ' ' || text[i] == ',') {
            if (i > start)
                pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

struct SlashParts
{
    std::string_view first;
    std::optional<std::string_view> second;
};

SlashParts splitAtFirstSlash(std::string_view text)
{
    const auto slash = text.find('/');
    if (slash == std::string_view::npos)
        return {text, std::nullopt};
    return {text.substr(0, slash), text.substr(slash + 1)};
}

std::optional<double> parseComponent(std::string_view text, double percentScale)
{
    text = trimHorizontalSpace(text);
    if (text.empty())
        return std::nullopt;
    if (text.ends_with('%')) {
        const auto number = readNumber(text.substr(0, text.size() - 1));
        if (!number)
            return std::nullopt;
        return *number / 100 * percentScale;
    }
    if (text == "none")
        return 0.0;
    return readNumber(text);
}

std::optional<double> parseAngle(std::string_view text)
{
    text = trimHorizontalSpace(text);
    if (text.empty())
        return std::nullopt;
    if (text == "none")
        return 0.0;
    struct Unit
    {
        std::string_view suffix;
        double (*toDegrees)(double);
    };
    // "grad" before "rad", so that gradians are not read as radians.
    static constexpr Unit units[] = {
        {"deg", [](double n) { return n; }},
        {"grad", [](double n) { return n * 0.9; }},
        {"rad", [](double n) { return n * 180 / pi; }},
        {"turn", [](double n) { return n * 360; }},
    };
    for (const auto& unit : units) {
        if (text.ends_with(unit.suffix)) {
            const auto number = readNumber(text.substr(0, text.size() - unit.suffix.size()));
            if (!number)
                return std::nullopt;
            return unit.toDegrees(*number);
        }
    }
    if (text.ends_with('%'))
        text.remove_suffix(1);
    return readNumber(text);
}

bool isHexDigit(char ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

} // namespace

OKLCH OKLCH::fromRgb(double red, double green, double blue, double alpha)
{
    const std::array<double, 3> linear{decode(clampUnit(red)), decode(clampUnit(green)), decode(clampUnit(blue))};
    auto lms = multiply(linearToLms, linear);
    for (auto& x : lms)
        x = std::cbrt(x);
    const auto lab = multiply(lmsToLab, lms);
    double hue = std::atan2(lab[2], lab[1]) * 180 / pi;
    if (hue < 0)
        hue += 360;
    return {lab[0], std::sqrt(lab[1] * lab[1] + lab[2] * lab[2]), hue, alpha};
}

std::optional<OKLCH> OKLCH::fromCss(std::string_view text)
{
    const std::string lowered = asciiLowercase(trimSpaceAndLineEnds(text));
    const std::string_view body(lowered);
    if (!body.starts_with("oklch(") || !body.ends_with(')'))
        return std::nullopt;
    const auto [components, alphaText] = splitAtFirstSlash(body.substr(6, body.size() - 7));

    const auto pieces = splitAtSpacesAndCommas(components);
    if (pieces.size() != 3)
        return std::nullopt;
    const auto l = parseComponent(pieces[0], 1);
    const auto c = parseComponent(pieces[1], 0.4);
    const auto h = parseAngle(pieces[2]);
    if (!l || !c || !h)
        return std::nullopt;

    double alpha = 1;
    if (alphaText) {
        const auto trimmed = trimHorizontalSpace(*alphaText);
        if (trimmed.empty())
            return std::nullopt;
        const auto a = parseComponent(trimmed, 1);
        if (!a)
            return std::nullopt;
        alpha = *a;
    }
    return OKLCH{*l, *c, *h, alpha};
}

std::optional<OKLCH> OKLCH::fromHex(std::string_view text)
{
    text = trimHorizontalSpace(text);
    if (!text.starts_with('#'))
        return std::nullopt;
    text.remove_prefix(1);

    std::string digits(text);
    if (digits.size() == 3)
        digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    if (digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    if (!std::all_of(digits.begin(), digits.end(), isHexDigit))
        return std::nullopt;
    std::uint32_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value, 16); // at most eight digits: fits

    const auto byte = [value](int shift) { return static_cast<double>((value >> shift) & 0xFF) / 255; };
    if (digits.size() == 6)
        return fromRgb(byte(16), byte(8), byte(0), 1);
    return fromRgb(byte(24), byte(16), byte(8), byte(0));
}

std::optional<OKLCH> OKLCH::fromHsl(std::string_view text)
{
    const std::string lowered = asciiLowercase(trimHorizontalSpace(text));
    std::string_view body(lowered);
    if (body.starts_with("hsl(") && body.ends_with(')'))
        body = body.substr(4, body.size() - 5);
    const auto [components, alphaText] = splitAtFirstSlash(body);

    const auto pieces = splitAtSpacesAndCommas(components);
    if (pieces.size() != 3)
        return std::nullopt;
    std::array<double, 3> numbers{};
    for (std::size_t i = 0; i < 3; ++i) {
        std::string piece(pieces[i]);
        std::erase(piece, '%');
        const auto number = readNumber(piece);
        if (!number)
            return std::nullopt;
        numbers[i] = *number;
    }

    double alpha = 1;
    if (alphaText) {
        const auto trimmed = trimHorizontalSpace(*alphaText);
        if (trimmed.empty())
            return std::nullopt;
        const bool percent = trimmed.ends_with('%');
        const auto a = readNumber(percent ? trimmed.substr(0, trimmed.size() - 1) : trimmed);
        if (!a)
            return std::nullopt;
        alpha = percent ? *a / 100 : *a;
    }

    const double hue = std::fmod(std::fmod(numbers[0], 360) + 360, 360);
    const double s = numbers[1] / 100;
    const double lightness = numbers[2] / 100;
    const double chroma = (1 - std::abs(2 * lightness - 1)) * s;
    const double sector = hue / 60;
    const double x = chroma * (1 - std::abs(std::fmod(sector, 2) - 1));
    const double m = lightness - chroma / 2;
    std::array<double, 3> rgb;
    if (sector < 1)
        rgb = {chroma, x, 0};
    else if (sector < 2)
        rgb = {x, chroma, 0};
    else if (sector < 3)
        rgb = {0, chroma, x};
    else if (sector < 4)
        rgb = {0, x, chroma};
    else if (sector < 5)
        rgb = {x, 0, chroma};
    else
        rgb = {chroma, 0, x};
    return fromRgb(rgb[0] + m, rgb[1] + m, rgb[2] + m, alpha);
}

std::optional<OKLCH> OKLCH::fromThemeValue(std::string_view text)
{
    const auto trimmed = trimHorizontalSpace(text);
    if (trimmed.starts_with("oklch")) // case-sensitive: "OKLCH(…)" falls through to the HSL reader
        return fromCss(trimmed);
    if (trimmed.starts_with('#'))
        return fromHex(trimmed);
    return fromHsl(trimmed);
}

std::array<double, 3> OKLCH::oklab() const
{
    const double radians = h * pi / 180;
    return {l, c * std::cos(radians), c * std::sin(radians)};
}

std::array<double, 3> OKLCH::linearSrgb() const
{
    auto lms = multiply(labToLms, oklab());
    for (auto& x : lms)
        x = x * x * x;
    return multiply(lmsToLinear, lms);
}

std::array<double, 3> OKLCH::srgb() const
{
    auto rgb = linearSrgb();
    for (auto& x : rgb)
        x = encode(x);
    return rgb;
}

std::string OKLCH::hexString() const
{
    const auto rgb = srgb();
    // Channels are in 0…1, so each rounds to 0…255.
    const auto channel = [](double x) { return static_cast<unsigned>(std::round(x * 255)); };
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", channel(rgb[0]), channel(rgb[1]), channel(rgb[2]));
    return buffer;
}

Color OKLCH::color() const
{
    const auto rgb = srgb();
    return {rgb[0], rgb[1], rgb[2], alpha};
}

} // namespace tarnwick::design

std::size_t std::hash<tarnwick::design::OKLCH>::operator()(const tarnwick::design::OKLCH& value) const noexcept
{
    std::size_t seed = 0x6f6b6c6368ULL;
    for (const double field : {value.l, value.c, value.h, value.alpha}) {
        const auto bits = std::bit_cast<std::uint64_t>(field == 0 ? 0.0 : field);
        seed = tarnwick::platform::hashMixed(seed, std::hash<std::uint64_t>{}(bits));
    }
    return seed;
}
