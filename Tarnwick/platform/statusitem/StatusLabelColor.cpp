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

std::uint32_t statusLabelColor(std::string_view currentDesktop, DesktopColorScheme scheme)
{
    if (lists(currentDesktop, "gnome") || scheme == DesktopColorScheme::dark)
        return statusLabelWhite;
    return statusLabelNearBlack;
}

bool statusPanelColorKnown(std::string_view currentDesktop, DesktopColorScheme scheme)
{
    return scheme == DesktopColorScheme::dark || lists(currentDesktop, "gnome") || lists(currentDesktop, "kde");
}

} // namespace tarnwick::platform
