#pragma once

// The real services of the interactive application, for the delegate. Call on the main thread
// after the GUI application exists.
#include "shell/AppDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace tarnwick::app {

ShellServices productionShellServices(std::shared_ptr<AppModel> model, platform::MainExecutor& main,
                                      const platform::Clock& clock, std::vector<std::string> arguments);

// Runs the interactive application until it quits; returns the exit status.
int runInteractiveApplication(int& argc, char** argv);

} // namespace tarnwick::app
