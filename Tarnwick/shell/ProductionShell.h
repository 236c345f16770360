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

// Ends the event loop at once: the quit of every menu. No window may hold it back (the toolkit's
// own quit asks every shown window to close and gives up when one refuses, as the quick panel does
// while it shows or fades).
void quitApplication();

// Runs the interactive application until it quits; returns the exit status. `handOverSocket` is
// the single-instance lock's listening socket (-1 when no lock is held); the status is 1, with one
// line on standard error, when no display can be opened.
int runInteractiveApplication(int& argc, char** argv, int handOverSocket);

} // namespace tarnwick::app
