#include "design/ResourcesDirectory.h"

#include <system_error>

namespace tarnwick::design {

std::optional<std::filesystem::path> resourcesDirectory()
{
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        auto installed = executable.parent_path().parent_path() / "share" / "tarnwick" / "Resources";
        if (std::filesystem::is_directory(installed, error))
            return installed;
    }
#ifdef TARNWICK_SOURCE_RESOURCES
    std::filesystem::path source(TARNWICK_SOURCE_RESOURCES);
    if (std::filesystem::is_directory(source, error))
        return source;
#endif
    return std::nullopt;
}

} // namespace tarnwick::design
