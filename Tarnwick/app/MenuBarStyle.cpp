#include "app/MenuBarStyle.h"

namespace tarnwick::app {

std::string_view rawValue(MenuBarStyle style)
{
    switch (style) {
    case MenuBarStyle::stack: return "stack";
    case MenuBarStyle::ring: return "ring";
    case MenuBarStyle::runway: return "runway";
    case MenuBarStyle::quiet: return "quiet";
    }
    return "stack";
}

std::optional<MenuBarStyle> menuBarStyleFromRaw(std::string_view raw)
{
    for (const auto style : allMenuBarStyles)
        if (rawValue(style) == raw)
            return style;
    return std::nullopt;
}

std::string_view displayName(MenuBarStyle style)
{
    switch (style) {
    case MenuBarStyle::stack: return "Signal Stack";
    case MenuBarStyle::ring: return "Binding Ring";
    case MenuBarStyle::runway: return "Runway";
    case MenuBarStyle::quiet: return "Quiet";
    }
    return "";
}

std::string_view detail(MenuBarStyle style)
{
    switch (style) {
    case MenuBarStyle::stack: return "One bar per harness, worst first";
    case MenuBarStyle::ring: return "One ring for the tightest limit";
    case MenuBarStyle::runway: return "Days until the first hard stop";
    case MenuBarStyle::quiet: return "Silent until something runs low";
    }
    return "";
}

} // namespace tarnwick::app
