#include "design/SednikPaletteSpec.h"

#include "design/ColorText.h"

#include <vector>

namespace tarnwick::design {
namespace {

struct CssEntry
{
    const char* name;
    const char* value;
};

// Every table names 31 roles; "destructive-foreground" is left to the built-in default (white).
constexpr CssEntry neutralLightTable[] = {
    {"background", "oklch(1 0 0)"},
    {"foreground", "oklch(0.145 0 0)"},
    {"card", "oklch(1 0 0)"},
    {"card-foreground", "oklch(0.145 0 0)"},
    {"popover", "oklch(1 0 0)"},
    {"popover-foreground", "oklch(0.145 0 0)"},
    {"primary", "oklch(0.205 0 0)"},
    {"primary-foreground", "oklch(0.985 0 0)"},
    {"secondary", "oklch(0.97 0 0)"},
    {"secondary-foreground", "oklch(0.205 0 0)"},
    {"muted", "oklch(0.97 0 0)"},
    {"muted-foreground", "oklch(0.556 0 0)"},
    {"accent", "oklch(0.97 0 0)"},
    {"accent-foreground", "oklch(0.205 0 0)"},
    {"destructive", "oklch(0.577 0.245 27.325)"},
    {"border", "oklch(0.922 0 0)"},
    {"input", "oklch(0.922 0 0)"},
    {"ring", "oklch(0.708 0 0)"},
    {"chart-1", "oklch(0.87 0 0)"},
    {"chart-2", "oklch(0.556 0 0)"},
    {"chart-3", "oklch(0.439 0 0)"},
    {"chart-4", "oklch(0.371 0 0)"},
    {"chart-5", "oklch(0.269 0 0)"},
    {"sidebar", "oklch(0.985 0 0)"},
    {"sidebar-foreground", "oklch(0.145 0 0)"},
    {"sidebar-primary", "oklch(0.205 0 0)"},
    {"sidebar-primary-foreground", "oklch(0.985 0 0)"},
    {"sidebar-accent", "oklch(0.97 0 0)"},
    {"sidebar-accent-foreground", "oklch(0.205 0 0)"},
    {"sidebar-border", "oklch(0.922 0 0)"},
    {"sidebar-ring", "oklch(0.708 0 0)"},
};

constexpr CssEntry zincLightTable[] = {
    {"background", "oklch(1 0 0)"},
    {"foreground", "oklch(0.141 0.005 285.823)"},
    {"card", "oklch(1 0 0)"},
    {"card-foreground", "oklch(0.141 0.005 285.823)"},
    {"popover", "oklch(1 0 0)"},
    {"popover-foreground", "oklch(0.141 0.005 285.823)"},
    {"primary", "oklch(0.21 0.006 285.885)"},
    {"primary-foreground", "oklch(0.985 0 0)"},
    {"secondary", "oklch(0.967 0.001 286.375)"},
    {"secondary-foreground", "oklch(0.21 0.006 285.885)"},
    {"muted", "oklch(0.967 0.001 286.375)"},
    {"muted-foreground", "oklch(0.552 0.016 285.938)"},
    {"accent", "oklch(0.967 0.001 286.375)"},
    {"accent-foreground", "oklch(0.21 0.006 285.885)"},
    {"destructive", "oklch(0.577 0.245 27.325)"},
    {"border", "oklch(0.92 0.004 286.32)"},
    {"input", "oklch(0.92 0.004 286.32)"},
    {"ring", "oklch(0.705 0.015 286.067)"},
    {"chart-1", "oklch(0.871 0.006 286.286)"},
    {"chart-2", "oklch(0.552 0.016 285.938)"},
    {"chart-3", "oklch(0.442 0.017 285.786)"},
    {"chart-4", "oklch(0.37 0.013 285.805)"},
    {"chart-5", "oklch(0.274 0.006 286.033)"},
    {"sidebar", "oklch(0.985 0 0)"},
    {"sidebar-foreground", "oklch(0.141 0.005 285.823)"},
    {"sidebar-primary", "oklch(0.21 0.006 285.885)"},
    {"sidebar-primary-foreground", "oklch(0.985 0 0)"},
    {"sidebar-accent", "oklch(0.967 0.001 286.375)"},
    {"sidebar-accent-foreground", "oklch(0.21 0.006 285.885)"},
    {"sidebar-border", "oklch(0.92 0.004 286.32)"},
    {"sidebar-ring", "oklch(0.705 0.015 286.067)"},
};

constexpr CssEntry stoneLightTable[] = {
    {"background", "oklch(1 0 0)"},
    {"foreground", "oklch(0.147 0.004 49.25)"},
    {"card", "oklch(1 0 0)"},
    {"card-foreground", "oklch(0.147 0.004 49.25)"},
    {"popover", "oklch(1 0 0)"},
    {"popover-foreground", "oklch(0.147 0.004 49.25)"},
    {"primary", "oklch(0.216 0.006 56.043)"},
    {"primary-foreground", "oklch(0.985 0.001 106.423)"},
    {"secondary", "oklch(0.97 0.001 106.424)"},
    {"secondary-foreground", "oklch(0.216 0.006 56.043)"},
    {"muted", "oklch(0.97 0.001 106.424)"},
    {"muted-foreground", "oklch(0.553 0.013 58.071)"},
    {"accent", "oklch(0.97 0.001 106.424)"},
    {"accent-foreground", "oklch(0.216 0.006 56.043)"},
    {"destructive", "oklch(0.577 0.245 27.325)"},
    {"border", "oklch(0.923 0.003 48.717)"},
    {"input", "oklch(0.923 0.003 48.717)"},
    {"ring", "oklch(0.709 0.01 56.259)"},
    {"chart-1", "oklch(0.869 0.005 56.366)"},
    {"chart-2", "oklch(0.553 0.013 58.071)"},
    {"chart-3", "oklch(0.444 0.011 73.639)"},
    {"chart-4", "oklch(0.374 0.01 67.558)"},
    {"chart-5", "oklch(0.268 0.007 34.298)"},
    {"sidebar", "oklch(0.985 0.001 106.423)"},
    {"sidebar-foreground", "oklch(0.147 0.004 49.25)"},
    {"sidebar-primary", "oklch(0.216 0.006 56.043)"},
    {"sidebar-primary-foreground", "oklch(0.985 0.001 106.423)"},
    {"sidebar-accent", "oklch(0.97 0.001 106.424)"},
    {"sidebar-accent-foreground", "oklch(0.216 0.006 56.043)"},
    {"sidebar-border", "oklch(0.923 0.003 48.717)"},
    {"sidebar-ring", "oklch(0.709 0.01 56.259)"},
};

constexpr CssEntry grayLightTable[] = {
    {"background", "oklch(1 0 0)"},
    {"foreground", "oklch(0.13 0.028 261.692)"},
    {"card", "oklch(1 0 0)"},
    {"card-foreground", "oklch(0.13 0.028 261.692)"},
    {"popover", "oklch(1 0 0)"},
    {"popover-foreground", "oklch(0.13 0.028 261.692)"},
    {"primary", "oklch(0.21 0.034 264.665)"},
    {"primary-foreground", "oklch(0.985 0.002 247.839)"},
    {"secondary", "oklch(0.967 0.003 264.542)"},
    {"secondary-foreground", "oklch(0.21 0.034 264.665)"},
    {"muted", "oklch(0.967 0.003 264.542)"},
    {"muted-foreground", "oklch(0.551 0.027 264.364)"},
    {"accent", "oklch(0.967 0.003 264.542)"},
    {"accent-foreground", "oklch(0.21 0.034 264.665)"},
    {"destructive", "oklch(0.577 0.245 27.325)"},
    {"border", "oklch(0.928 0.006 264.531)"},
    {"input", "oklch(0.928 0.006 264.531)"},
    {"ring", "oklch(0.707 0.022 261.325)"},
    {"chart-1", "oklch(0.646 0.222 41.116)"},
    {"chart-2", "oklch(0.6 0.118 184.704)"},
    {"chart-3", "oklch(0.398 0.07 227.392)"},
    {"chart-4", "oklch(0.828 0.189 84.429)"},
    {"chart-5", "oklch(0.769 0.188 70.08)"},
    {"sidebar", "oklch(0.985 0.002 247.839)"},
    {"sidebar-foreground", "oklch(0.13 0.028 261.692)"},
    {"sidebar-primary", "oklch(0.21 0.034 264.665)"},
    {"sidebar-primary-foreground", "oklch(0.985 0.002 247.839)"},
    {"sidebar-accent", "oklch(0.967 0.003 264.542)"},
    {"sidebar-accent-foreground", "oklch(0.21 0.034 264.665)"},
    {"sidebar-border", "oklch(0.928 0.006 264.531)"},
    {"sidebar-ring", "oklch(0.707 0.022 261.325)"},
};

constexpr CssEntry slateLightTable[] = {
    {"background", "oklch(1 0 0)"},
    {"foreground", "oklch(0.129 0.042 264.695)"},
    {"card", "oklch(1 0 0)"},
    {"card-foreground", "oklch(0.129 0.042 264.695)"},
    {"popover", "oklch(1 0 0)"},
    {"popover-foreground", "oklch(0.129 0.042 264.695)"},
    {"primary", "oklch(0.208 0.042 265.755)"},
    {"primary-foreground", "oklch(0.984 0.003 247.858)"},
    {"secondary", "oklch(0.968 0.007 247.896)"},
    {"secondary-foreground", "oklch(0.208 0.042 265.755)"},
    {"muted", "oklch(0.968 0.007 247.896)"},
    {"muted-foreground", "oklch(0.554 0.046 257.417)"},
    {"accent", "oklch(0.968 0.007 247.896)"},
    {"accent-foreground", "oklch(0.208 0.042 265.755)"},
    {"destructive", "oklch(0.577 0.245 27.325)"},
    {"border", "oklch(0.929 0.013 255.508)"},
    {"input", "oklch(0.929 0.013 255.508)"},
    {"ring", "oklch(0.704 0.04 256.788)"},
    {"chart-1", "oklch(0.646 0.222 41.116)"},
    {"chart-2", "oklch(0.6 0.118 184.704)"},
    {"chart-3", "oklch(0.398 0.07 227.392)"},
    {"chart-4", "oklch(0.828 0.189 84.429)"},
    {"chart-5", "oklch(0.769 0.188 70.08)"},
    {"sidebar", "oklch(0.984 0.003 247.858)"},
    {"sidebar-foreground", "oklch(0.129 0.042 264.695)"},
    {"sidebar-primary", "oklch(0.208 0.042 265.755)"},
    {"sidebar-primary-foreground", "oklch(0.984 0.003 247.858)"},
    {"sidebar-accent", "oklch(0.968 0.007 247.896)"},
    {"sidebar-accent-foreground", "oklch(0.208 0.042 265.755)"},
    {"sidebar-border", "oklch(0.929 0.013 255.508)"},
    {"sidebar-ring", "oklch(0.704 0.04 256.788)"},
};

constexpr CssEntry neutralDarkTable[] = {
    {"background", "oklch(0.145 0 0)"},
    {"foreground", "oklch(0.985 0 0)"},
    {"card", "oklch(0.205 0 0)"},
    {"card-foreground", "oklch(0.985 0 0)"},
    {"popover", "oklch(0.205 0 0)"},
    {"popover-foreground", "oklch(0.985 0 0)"},
    {"primary", "oklch(0.922 0 0)"},
    {"primary-foreground", "oklch(0.205 0 0)"},
    {"secondary", "oklch(0.269 0 0)"},
    {"secondary-foreground", "oklch(0.985 0 0)"},
    {"muted", "oklch(0.269 0 0)"},
    {"muted-foreground", "oklch(0.708 0 0)"},
    {"accent", "oklch(0.269 0 0)"},
    {"accent-foreground", "oklch(0.985 0 0)"},
    {"destructive", "oklch(0.704 0.191 22.216)"},
    {"border", "oklch(1 0 0 / 10%)"},
    {"input", "oklch(1 0 0 / 15%)"},
    {"ring", "oklch(0.556 0 0)"},
    {"chart-1", "oklch(0.87 0 0)"},
    {"chart-2", "oklch(0.556 0 0)"},
    {"chart-3", "oklch(0.439 0 0)"},
    {"chart-4", "oklch(0.371 0 0)"},
    {"chart-5", "oklch(0.269 0 0)"},
    {"sidebar", "oklch(0.205 0 0)"},
    {"sidebar-foreground", "oklch(0.985 0 0)"},
    {"sidebar-primary", "oklch(0.488 0.243 264.376)"},
    {"sidebar-primary-foreground", "oklch(0.985 0 0)"},
    {"sidebar-accent", "oklch(0.269 0 0)"},
    {"sidebar-accent-foreground", "oklch(0.985 0 0)"},
    {"sidebar-border", "oklch(1 0 0 / 10%)"},
    {"sidebar-ring", "oklch(0.556 0 0)"},
};

constexpr CssEntry zincDarkTable[] = {
    {"background", "oklch(0.141 0.005 285.823)"},
    {"foreground", "oklch(0.985 0 0)"},
    {"card", "oklch(0.21 0.006 285.885)"},
    {"card-foreground", "oklch(0.985 0 0)"},
    {"popover", "oklch(0.21 0.006 285.885)"},
    {"popover-foreground", "oklch(0.985 0 0)"},
    {"primary", "oklch(0.92 0.004 286.32)"},
    {"primary-foreground", "oklch(0.21 0.006 285.885)"},
    {"secondary", "oklch(0.274 0.006 286.033)"},
    {"secondary-foreground", "oklch(0.985 0 0)"},
    {"muted", "oklch(0.274 0.006 286.033)"},
    {"muted-foreground", "oklch(0.705 0.015 286.067)"},
    {"accent", "oklch(0.274 0.006 286.033)"},
    {"accent-foreground", "oklch(0.985 0 0)"},
    {"destructive", "oklch(0.704 0.191 22.216)"},
    {"border", "oklch(1 0 0 / 10%)"},
    {"input", "oklch(1 0 0 / 15%)"},
    {"ring", "oklch(0.552 0.016 285.938)"},
    {"chart-1", "oklch(0.871 0.006 286.286)"},
    {"chart-2", "oklch(0.552 0.016 285.938)"},
    {"chart-3", "oklch(0.442 0.017 285.786)"},
    {"chart-4", "oklch(0.37 0.013 285.805)"},
    {"chart-5", "oklch(0.274 0.006 286.033)"},
    {"sidebar", "oklch(0.21 0.006 285.885)"},
    {"sidebar-foreground", "oklch(0.985 0 0)"},
    {"sidebar-primary", "oklch(0.488 0.243 264.376)"},
    {"sidebar-primary-foreground", "oklch(0.985 0 0)"},
    {"sidebar-accent", "oklch(0.274 0.006 286.033)"},
    {"sidebar-accent-foreground", "oklch(0.985 0 0)"},
    {"sidebar-border", "oklch(1 0 0 / 10%)"},
    {"sidebar-ring", "oklch(0.552 0.016 285.938)"},
};

constexpr CssEntry stoneDarkTable[] = {
    {"background", "oklch(0.147 0.004 49.25)"},
    {"foreground", "oklch(0.985 0.001 106.423)"},
    {"card", "oklch(0.216 0.006 56.043)"},
    {"card-foreground", "oklch(0.985 0.001 106.423)"},
    {"popover", "oklch(0.216 0.006 56.043)"},
    {"popover-foreground", "oklch(0.985 0.001 106.423)"},
    {"primary", "oklch(0.923 0.003 48.717)"},
    {"primary-foreground", "oklch(0.216 0.006 56.043)"},
    {"secondary", "oklch(0.268 0.007 34.298)"},
    {"secondary-foreground", "oklch(0.985 0.001 106.423)"},
    {"muted", "oklch(0.268 0.007 34.298)"},
    {"muted-foreground", "oklch(0.709 0.01 56.259)"},
    {"accent", "oklch(0.268 0.007 34.298)"},
    {"accent-foreground", "oklch(0.985 0.001 106.423)"},
    {"destructive", "oklch(0.704 0.191 22.216)"},
    {"border", "oklch(1 0 0 / 10%)"},
    {"input", "oklch(1 0 0 / 15%)"},
    {"ring", "oklch(0.553 0.013 58.071)"},
    {"chart-1", "oklch(0.869 0.005 56.366)"},
    {"chart-2", "oklch(0.553 0.013 58.071)"},
    {"chart-3", "oklch(0.444 0.011 73.639)"},
    {"chart-4", "oklch(0.374 0.01 67.558)"},
    {"chart-5", "oklch(0.268 0.007 34.298)"},
    {"sidebar", "oklch(0.216 0.006 56.043)"},
    {"sidebar-foreground", "oklch(0.985 0.001 106.423)"},
    {"sidebar-primary", "oklch(0.488 0.243 264.376)"},
    {"sidebar-primary-foreground", "oklch(0.985 0.001 106.423)"},
    {"sidebar-accent", "oklch(0.268 0.007 34.298)"},
    {"sidebar-accent-foreground", "oklch(0.985 0.001 106.423)"},
    {"sidebar-border", "oklch(1 0 0 / 10%)"},
    {"sidebar-ring", "oklch(0.553 0.013 58.071)"},
};

constexpr CssEntry grayDarkTable[] = {
    {"background", "oklch(0.13 0.028 261.692)"},
    {"foreground", "oklch(0.985 0.002 247.839)"},
    {"card", "oklch(0.21 0.034 264.665)"},
    {"card-foreground", "oklch(0.985 0.002 247.839)"},
    {"popover", "oklch(0.21 0.034 264.665)"},
    {"popover-foreground", "oklch(0.985 0.002 247.839)"},
    {"primary", "oklch(0.928 0.006 264.531)"},
    {"primary-foreground", "oklch(0.21 0.034 264.665)"},
    {"secondary", "oklch(0.278 0.033 256.848)"},
    {"secondary-foreground", "oklch(0.985 0.002 247.839)"},
    {"muted", "oklch(0.278 0.033 256.848)"},
    {"muted-foreground", "oklch(0.707 0.022 261.325)"},
    {"accent", "oklch(0.278 0.033 256.848)"},
    {"accent-foreground", "oklch(0.985 0.002 247.839)"},
    {"destructive", "oklch(0.704 0.191 22.216)"},
    {"border", "oklch(1 0 0 / 10%)"},
    {"input", "oklch(1 0 0 / 15%)"},
    {"ring", "oklch(0.551 0.027 264.364)"},
    {"chart-1", "oklch(0.488 0.243 264.376)"},
    {"chart-2", "oklch(0.696 0.17 162.48)"},
    {"chart-3", "oklch(0.769 0.188 70.08)"},
    {"chart-4", "oklch(0.627 0.265 303.9)"},
    {"chart-5", "oklch(0.645 0.246 16.439)"},
    {"sidebar", "oklch(0.21 0.034 264.665)"},
    {"sidebar-foreground", "oklch(0.985 0.002 247.839)"},
    {"sidebar-primary", "oklch(0.488 0.243 264.376)"},
    {"sidebar-primary-foreground", "oklch(0.985 0.002 247.839)"},
    {"sidebar-accent", "oklch(0.278 0.033 256.848)"},
    {"sidebar-accent-foreground", "oklch(0.985 0.002 247.839)"},
    {"sidebar-border", "oklch(1 0 0 / 10%)"},
    {"sidebar-ring", "oklch(0.551 0.027 264.364)"},
};

constexpr CssEntry slateDarkTable[] = {
    {"background", "oklch(0.129 0.042 264.695)"},
    {"foreground", "oklch(0.984 0.003 247.858)"},
    {"card", "oklch(0.208 0.042 265.755)"},
    {"card-foreground", "oklch(0.984 0.003 247.858)"},
    {"popover", "oklch(0.208 0.042 265.755)"},
    {"popover-foreground", "oklch(0.984 0.003 247.858)"},
    {"primary", "oklch(0.929 0.013 255.508)"},
    {"primary-foreground", "oklch(0.208 0.042 265.755)"},
    {"secondary", "oklch(0.279 0.041 260.031)"},
    {"secondary-foreground", "oklch(0.984 0.003 247.858)"},
    {"muted", "oklch(0.279 0.041 260.031)"},
    {"muted-foreground", "oklch(0.704 0.04 256.788)"},
    {"accent", "oklch(0.279 0.041 260.031)"},
    {"accent-foreground", "oklch(0.984 0.003 247.858)"},
    {"destructive", "oklch(0.704 0.191 22.216)"},
    {"border", "oklch(1 0 0 / 10%)"},
    {"input", "oklch(1 0 0 / 15%)"},
    {"ring", "oklch(0.551 0.027 264.364)"},
    {"chart-1", "oklch(0.488 0.243 264.376)"},
    {"chart-2", "oklch(0.696 0.17 162.48)"},
    {"chart-3", "oklch(0.769 0.188 70.08)"},
    {"chart-4", "oklch(0.627 0.265 303.9)"},
    {"chart-5", "oklch(0.645 0.246 16.439)"},
    {"sidebar", "oklch(0.208 0.042 265.755)"},
    {"sidebar-foreground", "oklch(0.984 0.003 247.858)"},
    {"sidebar-primary", "oklch(0.488 0.243 264.376)"},
    {"sidebar-primary-foreground", "oklch(0.984 0.003 247.858)"},
    {"sidebar-accent", "oklch(0.279 0.041 260.031)"},
    {"sidebar-accent-foreground", "oklch(0.984 0.003 247.858)"},
    {"sidebar-border", "oklch(1 0 0 / 10%)"},
    {"sidebar-ring", "oklch(0.551 0.027 264.364)"},
};

// Roles no fallback or readable value covers: neutralLight's values, and white for destructiveForeground.
const SednikPaletteSpec& builtInDefaults()
{
    static const SednikPaletteSpec defaults{
        .background = {1, 0, 0},
        .foreground = {0.145, 0, 0},
        .card = {1, 0, 0},
        .cardForeground = {0.145, 0, 0},
        .popover = {1, 0, 0},
        .popoverForeground = {0.145, 0, 0},
        .primary = {0.205, 0, 0},
        .primaryForeground = {0.985, 0, 0},
        .secondary = {0.97, 0, 0},
        .secondaryForeground = {0.205, 0, 0},
        .muted = {0.97, 0, 0},
        .mutedForeground = {0.556, 0, 0},
        .accent = {0.97, 0, 0},
        .accentForeground = {0.205, 0, 0},
        .destructive = {0.577, 0.245, 27.325},
        .destructiveForeground = {1, 0, 0},
        .border = {0.922, 0, 0},
        .input = {0.922, 0, 0},
        .ring = {0.708, 0, 0},
        .chart1 = {0.87, 0, 0},
        .chart2 = {0.556, 0, 0},
        .chart3 = {0.439, 0, 0},
        .chart4 = {0.371, 0, 0},
        .chart5 = {0.269, 0, 0},
        .sidebar = {0.985, 0, 0},
        .sidebarForeground = {0.145, 0, 0},
        .sidebarPrimary = {0.205, 0, 0},
        .sidebarPrimaryForeground = {0.985, 0, 0},
        .sidebarAccent = {0.97, 0, 0},
        .sidebarAccentForeground = {0.205, 0, 0},
        .sidebarBorder = {0.922, 0, 0},
        .sidebarRing = {0.708, 0, 0},
    };
    return defaults;
}

template <std::size_t N> SednikPaletteSpec fromTable(const CssEntry (&table)[N])
{
    SednikPaletteSpec::CssVars variables;
    for (const auto& entry : table)
        variables.emplace(entry.name, entry.value);
    return SednikPaletteSpec::fromCssVars(variables);
}

// Declarations end at ";" or a line feed. A line feed right after a carriage return is not a
// separator: the pair is one character that stays at the head of the next piece.
std::vector<std::string_view> splitDeclarations(std::string_view css)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= css.size(); ++i) {
        const bool end = i == css.size() || css[i] == ';' || (css[i] == '\n' && (i == 0 || css[i - 1] != '\r'));
        if (!end)
            continue;
        if (i > start)
            pieces.push_back(css.substr(start, i - start));
        start = i + 1;
    }
    return pieces;
}

} // namespace

const std::array<SednikPaletteSpec::Role, 32>& SednikPaletteSpec::roles()
{
    static const std::array<Role, 32> table{{
        {"background", &SednikPaletteSpec::background},
        {"foreground", &SednikPaletteSpec::foreground},
        {"card", &SednikPaletteSpec::card},
        {"card-foreground", &SednikPaletteSpec::cardForeground},
        {"popover", &SednikPaletteSpec::popover},
        {"popover-foreground", &SednikPaletteSpec::popoverForeground},
        {"primary", &SednikPaletteSpec::primary},
        {"primary-foreground", &SednikPaletteSpec::primaryForeground},
        {"secondary", &SednikPaletteSpec::secondary},
        {"secondary-foreground", &SednikPaletteSpec::secondaryForeground},
        {"muted", &SednikPaletteSpec::muted},
        {"muted-foreground", &SednikPaletteSpec::mutedForeground},
        {"accent", &SednikPaletteSpec::accent},
        {"accent-foreground", &SednikPaletteSpec::accentForeground},
        {"destructive", &SednikPaletteSpec::destructive},
        {"destructive-foreground", &SednikPaletteSpec::destructiveForeground},
        {"border", &SednikPaletteSpec::border},
        {"input", &SednikPaletteSpec::input},
        {"ring", &SednikPaletteSpec::ring},
        {"chart-1", &SednikPaletteSpec::chart1},
        {"chart-2", &SednikPaletteSpec::chart2},
        {"chart-3", &SednikPaletteSpec::chart3},
        {"chart-4", &SednikPaletteSpec::chart4},
        {"chart-5", &SednikPaletteSpec::chart5},
        {"sidebar", &SednikPaletteSpec::sidebar},
        {"sidebar-foreground", &SednikPaletteSpec::sidebarForeground},
        {"sidebar-primary", &SednikPaletteSpec::sidebarPrimary},
        {"sidebar-primary-foreground", &SednikPaletteSpec::sidebarPrimaryForeground},
        {"sidebar-accent", &SednikPaletteSpec::sidebarAccent},
        {"sidebar-accent-foreground", &SednikPaletteSpec::sidebarAccentForeground},
        {"sidebar-border", &SednikPaletteSpec::sidebarBorder},
        {"sidebar-ring", &SednikPaletteSpec::sidebarRing},
    }};
    return table;
}

SednikPaletteSpec SednikPaletteSpec::fromCssVars(const CssVars& variables,
                                                 const std::optional<SednikPaletteSpec>& fallback)
{
    SednikPaletteSpec spec = fallback ? *fallback : builtInDefaults();
    for (const auto& role : roles()) {
        const auto found = variables.find(role.cssName);
        if (found == variables.end())
            continue;
        if (const auto value = OKLCH::fromThemeValue(found->second))
            spec.*role.field = *value;
    }
    return spec;
}

std::optional<SednikPaletteSpec> SednikPaletteSpec::fromCss(std::string_view css,
                                                            const std::optional<SednikPaletteSpec>& fallback)
{
    CssVars variables;
    for (const auto rawPiece : splitDeclarations(css)) {
        const auto piece = trimHorizontalSpace(rawPiece);
        if (!piece.starts_with("--"))
            continue;
        const auto colon = piece.find(':');
        if (colon == std::string_view::npos)
            continue;
        const auto name = trimHorizontalSpace(piece.substr(2, colon - 2));
        const auto value = trimHorizontalSpace(piece.substr(colon + 1));
        if (name.empty() || value.empty())
            continue;
        variables.insert_or_assign(std::string(name), std::string(value));
    }
    if (variables.empty())
        return std::nullopt;
    return fromCssVars(variables, fallback);
}

// clang-format off
const SednikPaletteSpec& SednikPaletteSpec::neutralLight() { static const auto spec = fromTable(neutralLightTable); return spec; }
const SednikPaletteSpec& SednikPaletteSpec::neutralDark() { static const auto spec = fromTable(neutralDarkTable); return spec; }
const SednikPaletteSpec& SednikPaletteSpec::zincLight() { static const auto spec = fromTable(zincLightTable); return spec; }
const SednikPaletteSpec& SednikPaletteSpec::zincDark() { static const auto spec = fromTable(zincDarkTable); return spec; }
const SednikPaletteSpec& SednikPaletteSpec::stoneLight() { static const auto spec = fromTable(stoneLightTable); return spec; }
const SednikPaletteSpec& SednikPaletteSpec::stoneDark() { static const auto spec = fromTable(stoneDarkTable); return spec; }
const SednikPaletteSpec& SednikPaletteSpec::grayLight() { static const auto spec = fromTable(grayLightTable); return spec; }
const SednikPaletteSpec& SednikPaletteSpec::grayDark() { static const auto spec = fromTable(grayDarkTable); return spec; }
const SednikPaletteSpec& SednikPaletteSpec::slateLight() { static const auto spec = fromTable(slateLightTable); return spec; }
const SednikPaletteSpec& SednikPaletteSpec::slateDark() { static const auto spec = fromTable(slateDarkTable); return spec; }
// clang-format on

SednikPalette SednikPaletteSpec::resolved(bool isDark) const
{
    SednikPalette palette;
    const auto& specRoles = roles();
    const auto& paletteRoles = SednikPalette::roles();
    for (std::size_t i = 0; i < specRoles.size(); ++i)
        palette.*paletteRoles[i].field = (this->*specRoles[i].field).color();
    palette.isDark = isDark;
    return palette;
}

} // namespace tarnwick::design
