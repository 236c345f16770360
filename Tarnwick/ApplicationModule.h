#pragma once

// The entry point of the loadable part of the program (ApplicationModule.cpp), looked up by
// name once the executable has loaded it.

// Takes main's arguments and returns the process's exit status.
extern "C" __attribute__((visibility("default"))) int tarnwick_application_main(int argc, char** argv);

namespace tarnwick {

using ApplicationMain = int (*)(int argc, char** argv);
inline constexpr const char* applicationMainSymbol = "tarnwick_application_main";

} // namespace tarnwick
