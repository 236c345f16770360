#include "platform/statusitem/StatusLabelColor.h"

#include <gtest/gtest.h>

namespace tarnwick::platform {
namespace {

TEST(StatusLabelColor, gnomeIsWhiteElsewhereTheSchemeDecides)
{
    struct Case
    {
        const char* desktop;
        DesktopColorScheme scheme;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"GNOME", DesktopColorScheme::light, statusLabelWhite},
        {"ubuntu:GNOME", DesktopColorScheme::light, statusLabelWhite},
        {"GNOME-Classic:GNOME", DesktopColorScheme::light, statusLabelWhite},
        {"GNOME-Flashback", DesktopColorScheme::light, statusLabelNearBlack},
        {"KDE", DesktopColorScheme::light, statusLabelNearBlack},
        {"KDE", DesktopColorScheme::dark, statusLabelWhite},
        {"XFCE", DesktopColorScheme::dark, statusLabelWhite},
        {"", DesktopColorScheme::light, statusLabelNearBlack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop);
        EXPECT_EQ(statusLabelColor(c.desktop, c.scheme), c.expected);
    }
}

} // namespace
} // namespace tarnwick::platform
