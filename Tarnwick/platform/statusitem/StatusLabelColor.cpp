#include "platform/statusitem/StatusLabelColor.h"

#include "platform/core/AsciiText.h"

namespace tarnwick::platform {

namespace {

bool listsGnome(std::string_view desktops)
{
    while (!desktops.empty()) {
        const auto end = desktops.find(':');
        if (asciiLowercased(desktops.substr(0, end)) == "gnome")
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
    if (listsGnome(currentDesktop) || scheme == DesktopColorScheme::dark)
        return statusLabelWhite;
    return statusLabelNearBlack;
}

} // namespace tarnwick::platform
