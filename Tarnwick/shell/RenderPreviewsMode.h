#pragma once

// The "--render-previews DIR" mode: draws the preview images into DIR and prints
// {"directory", "issues", "passed"}. Works without a display: with neither DISPLAY nor
// WAYLAND_DISPLAY it draws on the offscreen platform.
#include "app/CommandLine.h"

#include <optional>
#include <string>
#include <vector>

namespace tarnwick::app {

// The folder the arguments name after the first "--render-previews"; none when the flag is
// absent or last.
std::optional<std::string> renderPreviewsFolder(const std::vector<std::string>& arguments);

// Runs the mode and returns its exit status (0 when every image was written, else 1); none when
// the arguments do not ask for it. Creates the GUI application from argc and argv.
std::optional<int> runRenderPreviews(int& argc, char** argv, CommandLineIO io = {});

} // namespace tarnwick::app
