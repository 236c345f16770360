// Process entry: runs a history mode itself, and hands everything else to the rest of the
// program, which it loads only then (ApplicationModule.cpp).
#include "ApplicationModule.h"
#include "app/HelpModes.h"
#include "app/HistoryModes.h"

#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

using namespace tarnwick;

namespace {

// The module's place relative to the folder of this executable, the same in the build tree
// and when installed (set by the build).
constexpr const char* moduleRelativePath = TARNWICK_APPLICATION_MODULE;

int runApplicationModule(int argc, char** argv)
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        std::fprintf(stderr, "tarnwick: cannot find its own executable: %s\n", error.message().c_str());
        return 1;
    }
    const std::filesystem::path module = (executable.parent_path() / moduleRelativePath).lexically_normal();
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // The loader's message names the file.
        std::fprintf(stderr, "tarnwick: cannot load the rest of the program: %s\n", ::dlerror());
        return 1;
    }
    const auto entry = reinterpret_cast<ApplicationMain>(::dlsym(handle, applicationMainSymbol));
    if (entry == nullptr) {
        std::fprintf(stderr, "tarnwick: %s has no entry point %s\n", module.c_str(), applicationMainSymbol);
        return 1;
    }
    return entry(argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv, argv + argc);
    if (const auto status = app::runHelpMode(arguments))
        return *status;
    if (const auto status = app::runHistoryMode(arguments))
        return *status;
    return runApplicationModule(argc, argv);
}
