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
        bool panelKnown;
    };
    const Case cases[] = {
        {"GNOME", DesktopColorScheme::light, statusLabelWhite, true},
        {"ubuntu:GNOME", DesktopColorScheme::light, statusLabelWhite, true},
        {"GNOME-Classic:GNOME", DesktopColorScheme::light, statusLabelWhite, true},
        {"GNOME-Flashback", DesktopColorScheme::light, statusLabelNearBlack, false},
        {"KDE", DesktopColorScheme::light, statusLabelNearBlack, true},
        {"KDE", DesktopColorScheme::dark, statusLabelWhite, true},
        {"XFCE", DesktopColorScheme::dark, statusLabelWhite, true},
        {"XFCE", DesktopColorScheme::light, statusLabelNearBlack, false},
        {"", DesktopColorScheme::light, statusLabelNearBlack, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.desktop << (c.scheme == DesktopColorScheme::dark ? " dark" : " light"));
        EXPECT_EQ(statusLabelColor(c.desktop, c.scheme), c.expected);
        EXPECT_EQ(statusPanelColorKnown(c.desktop, c.scheme), c.panelKnown);
    }
}

} // namespace
} // namespace tarnwick::platform
