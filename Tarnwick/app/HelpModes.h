#pragma once

// "--help" ("-h") and "--version": print what the program is and how to start it, then end, before
// anything else starts (no display, bus, lock or file is touched).
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::app {

// The version the build carries ("0.1.0").
const char* programVersion();

// The modes, briefly, as the README's table lists them.
std::string helpText();

// With "--help" or "-h" (first) or "--version" among `arguments` (the program path first): prints the help
// or "tarnwick <version>" to `out` and returns 0. None when neither is given.
std::optional<int> runHelpMode(const std::vector<std::string>& arguments, std::FILE* out = stdout);

} // namespace tarnwick::app
