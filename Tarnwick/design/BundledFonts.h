#pragma once

// The program's own text faces, so text looks the same on every machine: Geist for the standard and
// rounded designs (no rounded face exists), Geist Mono for the monospaced design, and the fallback
// faces the setup installs for glyphs they lack (✓, ⌘ and other symbols).
#include <filesystem>
#include <vector>

namespace tarnwick::design {

struct BundledFonts
{
    BundledFonts() = delete;

    static constexpr const char* sans = "Geist";
    static constexpr const char* mono = "Geist Mono";
    static constexpr const char* fallback = "DejaVu Sans";
    static constexpr const char* monoFallback = "DejaVu Sans Mono";

    // Adds the text faces and TarnwickType's display faces to the application's fonts, once per
    // application; a missing file is skipped. Does nothing until a QGuiApplication exists.
    static void registerFonts();

    // The bundled text face files that exist, display faces included.
    static std::vector<std::filesystem::path> files();
};

} // namespace tarnwick::design
