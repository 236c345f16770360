#include "platform/statusitem/StatusLabelColor.h"

#include "platform/core/AsciiText.h"

namespace tarnwick::platform {

namespace {

bool lists(std::string_view desktops, std::string_view name)
{
    while (!desktops.empty()) {
        const auto end = desktops.find(':');
        if (asciiLowercased(desktops.substr(0, end)) == name)
            return true;
        if (end == std::string_view::npos)
            break;
        desktops.remove_prefix(end + 1);
    }
    return false;
}

} // namespace

std::optional<std::uint32_t> statusPanelColor(std::string_view currentDesktop, DesktopColorScheme scheme)
{
    if (lists(currentDesktop, "gnome"))
        return 0x000000;
    if (lists(currentDesktop, "kde"))
        return scheme == DesktopColorScheme::dark ? 0x31363B : 0xEFF0F1;
    return std::nullopt;
}

std::uint32_t statusLabelColor(std::string_view currentDesktop, DesktopColorScheme scheme)
{
    const bool lightPanel =
        !lists(currentDesktop, "gnome") && lists(currentDesktop, "kde") && scheme == DesktopColorScheme::light;
    return lightPanel ? statusLabelNearBlack : statusLabelWhite;
}

} // namespace tarnwick::platform
