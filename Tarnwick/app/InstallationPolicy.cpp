#include "app/InstallationPolicy.h"

#include "BuildConfig.h"

#include <climits>
#include <cstdlib>
#include <memory>

namespace tarnwick::app::InstallationPolicy {
namespace {

std::optional<std::filesystem::path> resolved(const std::filesystem::path& path)
{
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real)
        return std::nullopt;
    return std::filesystem::path(real.get()).lexically_normal();
}

} // namespace

std::filesystem::path productionExecutablePath()
{
    return std::filesystem::path(build::productionExecutablePath).lexically_normal();
}

bool isProduction(std::optional<std::string_view> identifier, const std::filesystem::path& executable,
                  const std::filesystem::path& productionPath)
{
    if (!identifier || *identifier != bundleIdentifier)
        return false;
    const auto actual = resolved(executable);
    if (!actual)
        return false;
    auto expected = productionPath.lexically_normal();
    if (!expected.has_filename())
        expected = expected.parent_path();
    return actual->native() == expected.native();
}

bool isProductionBundle()
{
    return isProduction(bundleIdentifier, "/proc/self/exe", productionExecutablePath());
}

} // namespace tarnwick::app::InstallationPolicy
