#include "limits/TrustedExecutable.h"

#include "platform/files/Paths.h"

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick::limits::TrustedExecutable {
namespace {

// What must stay the same for a cached verdict to hold.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedSeconds = 0;
    long modifiedNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

struct CacheEntry
{
    FileIdentity identity;
    bool verdict = false;
};

// Guards the cache and nothing else; never held during a check.
std::mutex& cacheLock()
{
    static std::mutex lock;
    return lock;
}

std::map<std::string, CacheEntry>& validationCache()
{
    static std::map<std::string, CacheEntry> cache;
    return cache;
}

bool ownedByRootOrUs(const struct stat& status)
{
    return status.st_uid == 0 || status.st_uid == ::geteuid();
}

bool writableByOthers(const struct stat& status)
{
    return (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

std::optional<std::string> realPath(const std::filesystem::path& path)
{
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved)
        return std::nullopt;
    return std::string(resolved.get());
}

// A regular file (after symbolic links) that this process may execute.
bool isExecutableFile(const std::filesystem::path& path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

} // namespace

std::vector<std::filesystem::path> candidatePaths(const std::filesystem::path& home, std::string_view pathVariable)
{
    std::vector<std::filesystem::path> candidates{"/usr/local/bin/codex", "/usr/bin/codex"};
    if (home.is_absolute())
        candidates.push_back(home / ".local" / "bin" / "codex");
    std::size_t start = 0;
    while (start <= pathVariable.size()) {
        const std::size_t end = std::min(pathVariable.find(':', start), pathVariable.size());
        const std::string_view entry = pathVariable.substr(start, end - start);
        if (!entry.empty() && entry.front() == '/')
            candidates.push_back(std::filesystem::path(entry) / "codex");
        start = end + 1;
    }
    return candidates;
}

std::optional<std::string> codexPath()
{
    const char* path = std::getenv("PATH");
    return codexPath(candidatePaths(platform::Paths::fromEnvironment().home, path ? path : ""));
}

std::optional<std::string> codexPath(const std::vector<std::filesystem::path>& candidates)
{
    for (const auto& candidate : candidates) {
        if (!isExecutableFile(candidate))
            continue; // no check, nothing cached
        const auto real = realPath(candidate);
        struct stat status;
        if (!real || ::stat(real->c_str(), &status) != 0)
            continue;
        const FileIdentity identity{status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec,
                                    status.st_mtim.tv_nsec};

        std::optional<bool> verdict;
        {
            std::lock_guard lock(cacheLock());
            const auto& cache = validationCache();
            if (const auto found = cache.find(*real); found != cache.end() && found->second.identity == identity)
                verdict = found->second.verdict;
        }
        if (!verdict) {
            verdict = validatesOpenAIBundle(*real);
            std::lock_guard lock(cacheLock());
            validationCache().insert_or_assign(*real, CacheEntry{identity, *verdict});
        }
        // The real path is what runs: a symbolic link swapped later cannot point it elsewhere.
        if (*verdict)
            return real;
    }
    return std::nullopt;
}

bool validatesOpenAIBundle(const std::filesystem::path& path)
{
    const auto real = realPath(path);
    if (!real)
        return false;
    struct stat status;
    if (::stat(real->c_str(), &status) != 0 || !S_ISREG(status.st_mode) || !ownedByRootOrUs(status) ||
        writableByOthers(status) || ::faccessat(AT_FDCWD, real->c_str(), X_OK, AT_EACCESS) != 0)
        return false;

    // Whoever may change a folder above the file may swap the file.
    std::filesystem::path folder = std::filesystem::path(*real).parent_path();
    for (;;) {
        if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || !ownedByRootOrUs(status))
            return false;
        if (writableByOthers(status) && (status.st_mode & S_ISVTX) == 0)
            return false;
        if (folder == folder.root_path())
            return true;
        folder = folder.parent_path();
    }
}

} // namespace tarnwick::limits::TrustedExecutable
