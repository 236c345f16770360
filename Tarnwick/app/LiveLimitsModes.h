#pragma once

// The command-line modes "--self-test" and "--check-live-limits".
#include "app/CommandLine.h"
#include "limits/ProviderSnapshot.h"

namespace tarnwick::app {

int runSelfTest(const std::vector<std::string>& arguments, CommandLineIO io);
int runCheckLiveLimits(const std::vector<std::string>& arguments, CommandLineIO io);

// The snapshot as the live-limits document shows it: absent values are null.
platform::json::JsonValue snapshotSummary(const limits::ProviderSnapshot& snapshot);

} // namespace tarnwick::app
