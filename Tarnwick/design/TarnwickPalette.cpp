#include "design/TarnwickPalette.h"

#include "limits/LimitThresholds.h"

#include <algorithm>

namespace tarnwick::design {
namespace {

constexpr Color rgb(double red, double green, double blue)
{
    return {red, green, blue, 1};
}

} // namespace

const TarnwickPalette& TarnwickPalette::dark()
{
    static const TarnwickPalette palette{
        .background = rgb(0.051, 0.051, 0.055),
        .surface = Color::white(0.045),
        .surfaceRaised = Color::white(0.07),
        .border = Color::white(0.12),
        .divider = Color::white(0.09),
        .text = rgb(0.965, 0.965, 0.969),
        .secondary = rgb(0.663, 0.671, 0.694),
        .tertiary = rgb(0.545, 0.553, 0.58),
        .codex = rgb(0.298, 0.553, 1.0),
        .claude = rgb(1.0, 0.478, 0.314),
        .codexGradient = {rgb(0.494, 0.69, 1.0), rgb(0.18, 0.42, 1.0)},
        .claudeGradient = {rgb(1.0, 0.627, 0.486), rgb(0.941, 0.337, 0.122)},
        .chartCodex = rgb(0.357, 0.549, 1.0),
        .chartClaude = rgb(0.816, 0.431, 0.298),
        .valueViolet = rgb(0.616, 0.467, 1.0),
        .planGold = rgb(0.745, 0.541, 0.227),
        .yoursChip = Color::white(0.13),
        .good = rgb(0.204, 0.878, 0.4),
        .warn = rgb(1.0, 0.839, 0.039),
        .critical = rgb(1.0, 0.318, 0.275),
    };
    return palette;
}

const TarnwickPalette& TarnwickPalette::light()
{
    static const TarnwickPalette palette{
        .background = rgb(0.969, 0.969, 0.973),
        .surface = Color::black(0.035),
        .surfaceRaised = Color::black(0.055),
        .border = Color::black(0.11),
        .divider = Color::black(0.08),
        .text = rgb(0.106, 0.118, 0.169),
        .secondary = rgb(0.337, 0.369, 0.459),
        .tertiary = rgb(0.388, 0.416, 0.498),
        .codex = rgb(0.208, 0.396, 0.851),
        .claude = rgb(0.761, 0.271, 0.059),
        .codexGradient = {rgb(0.29, 0.48, 0.92), rgb(0.141, 0.337, 0.784)},
        .claudeGradient = {rgb(0.91, 0.482, 0.31), rgb(0.761, 0.271, 0.059)},
        .chartCodex = rgb(0.208, 0.396, 0.851),
        .chartClaude = rgb(0.761, 0.357, 0.212),
        .valueViolet = rgb(0.478, 0.31, 0.878),
        .planGold = rgb(0.659, 0.482, 0.157),
        .yoursChip = Color::black(0.07),
        .good = rgb(0.122, 0.659, 0.278),
        .warn = rgb(0.78, 0.647, 0.0),
        .critical = rgb(0.878, 0.176, 0.125),
    };
    return palette;
}

TarnwickPalette TarnwickPalette::resolve(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? dark() : light();
}

Color TarnwickPalette::accent(std::optional<limits::ProviderKind> kind) const
{
    if (!kind)
        return secondary;
    return *kind == limits::ProviderKind::codex ? codex : claude;
}

Color TarnwickPalette::accent(const limits::ProviderIdentity& identity) const
{
    if (identity.analyticsKind)
        return accent(identity.analyticsKind);
    return Color::fromHex(identity.colorHex).value_or(secondary);
}

Color TarnwickPalette::chartAccent(std::optional<limits::ProviderKind> kind) const
{
    if (!kind)
        return secondary;
    return *kind == limits::ProviderKind::codex ? chartCodex : chartClaude;
}

LinearGradient TarnwickPalette::gradient(std::optional<limits::ProviderKind> kind) const
{
    if (!kind)
        return {{secondary, secondary}};
    const auto& stops = *kind == limits::ProviderKind::codex ? codexGradient : claudeGradient;
    return {{stops.begin(), stops.end()}};
}

LinearGradient TarnwickPalette::gradient(const limits::ProviderIdentity& identity) const
{
    if (identity.analyticsKind)
        return gradient(identity.analyticsKind);
    const Color color = Color::fromHex(identity.colorHex).value_or(secondary);
    return {{color.opacity(0.85), color}};
}

Color TarnwickPalette::urgency(std::optional<double> remainingPercent, std::optional<Color> neutral) const
{
    if (!remainingPercent)
        return secondary;
    if (*remainingPercent <= limits::criticalRemaining)
        return critical;
    if (*remainingPercent <= limits::cautionRemaining)
        return warn;
    return neutral.value_or(good);
}

double TarnwickPalette::contrast(const Color& color, const InkGround& where) const
{
    double lowest = 21;
    for (const Color& below : {background, card()}) {
        // Within the faded layer the text lies on the fill; the layer is then drawn at the opacity.
        const Color ground = where.fill ? where.fill->over(below) : below;
        const Color text = color.over(ground);
        const Color shownGround = where.opacity < 1 ? ground.opacity(where.opacity).over(below) : ground;
        const Color shownText = where.opacity < 1 ? text.opacity(where.opacity).over(below) : text;
        lowest = std::min(lowest, Color::contrast(shownText, shownGround));
    }
    return lowest;
}

Color TarnwickPalette::ink(const Color& color, const InkGround& where) const
{
    const double needed = where.large ? largeTextContrast : textContrast;
    const auto reads = [&](const Color& c) { return contrast(c, where) >= needed; };
    if (reads(color))
        return color;
    const auto mix = [&](double t) {
        return Color{color.red + (text.red - color.red) * t, color.green + (text.green - color.green) * t,
                     color.blue + (text.blue - color.blue) * t, color.alpha + (1 - color.alpha) * t};
    };
    // The least mix that reads, to a hundredth.
    double low = 0, high = 1;
    while (high - low > 0.01) {
        const double middle = (low + high) / 2;
        (reads(mix(middle)) ? high : low) = middle;
    }
    return mix(high);
}

} // namespace tarnwick::design
