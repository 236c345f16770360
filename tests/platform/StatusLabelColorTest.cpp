#include "platform/statusitem/StatusLabelColor.h"

#include <gtest/gtest.h>

namespace tarnwick::platform {
namespace {

TEST(StatusLabelColor, onlyGnomeAndKdeFixThePanelsColour)
{
    struct Case
    {
        const char* desktop;
        DesktopColorScheme scheme;
        std::optional<std::uint32_t> panel;
        std::uint32_t label;
    };
    const Case cases[] = {
        {"GNOME", DesktopColorScheme::light, 0x000000, statusLabelWhite},
        {"ubuntu:GNOME", DesktopColorScheme::light, 0x000000, statusLabelWhite},
        {"GNOME-Classic:GNOME", DesktopColorScheme::dark, 0x000000, statusLabelWhite},
        {"GNOME-Flashback", DesktopColorScheme::light, std::nullopt, statusLabelWhite},
        {"KDE", DesktopColorScheme::light, 0xEFF0F1, statusLabelNearBlack},
        {"KDE", DesktopColorScheme::dark, 0x31363B, statusLabelWhite},
        // The scheme says nothing about these panels.
        {"XFCE", DesktopColorScheme::dark, std::nullopt, statusLabelWhite},
        {"XFCE", DesktopColorScheme::light, std::nullopt, statusLabelWhite},
        {"LXQt", DesktopColorScheme::dark, std::nullopt, statusLabelWhite},
        {"", DesktopColorScheme::light, std::nullopt, statusLabelWhite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.desktop << (c.scheme == DesktopColorScheme::dark ? " dark" : " light"));
        EXPECT_EQ(statusPanelColor(c.desktop, c.scheme), c.panel);
        EXPECT_EQ(statusLabelColor(c.desktop, c.scheme), c.label);
    }
}

} // namespace
} // namespace tarnwick::platform
