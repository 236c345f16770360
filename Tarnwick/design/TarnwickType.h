#pragma once

// The application's display typeface, Geist, shipped as three font files under Resources/fonts.
#include "design/FontDescription.h"
#include "design/FontWeight.h"

namespace tarnwick::design {

struct TarnwickType
{
    TarnwickType() = delete;

    // Adds Geist-Medium, Geist-SemiBold and Geist-Bold to the application's fonts, once per process;
    // a missing or unreadable file is skipped and never retried. Does nothing until a QGuiApplication
    // exists, so an early call does not use up the one attempt.
    static void registerBundledFonts();

    // The display font at a size in points. Bold, heavy and black use the Bold face; regular and medium
    // the Medium face; every other weight the SemiBold face. Registers the fonts first.
    static FontDescription display(double size, FontWeight weight = FontWeight::semibold);

    static constexpr const char* family = "Geist";
};

} // namespace tarnwick::design
