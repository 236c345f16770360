#pragma once

// The command-line mode "--diagnose-claude": asks a new Claude usage client for its diagnosis and
// prints it as one JSON object of texts.
#include "app/CommandLine.h"

#include <string>
#include <vector>

namespace tarnwick::app {

// Always exits 0: failures are lines of the document.
int runDiagnoseClaude(const std::vector<std::string>& arguments, CommandLineIO io);

} // namespace tarnwick::app
