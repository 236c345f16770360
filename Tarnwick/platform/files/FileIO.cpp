#include "platform/files/FileIO.h"

#include "platform/files/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tarnwick::platform {
namespace {

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}


} // namespace

Error posixError(int code, std::string_view what, const std::filesystem::path& path)
{
    if (code <= 0)
        code = EIO;
    return Error{"posix", code, std::string(what) + " " + path.string() + ": " + std::strerror(code)};
}

Result<void> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode,
                                 Durability durability)
{
    std::string temp = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return posixError(errno, "Could not create a temporary file for", path);

    int failure = 0;
    if (::fchmod(fd.get(), mode) != 0 || !writeAll(fd.get(), bytes) ||
        (durability == Durability::synced && ::fsync(fd.get()) != 0))
        failure = errno;
    if (::close(fd.release()) != 0 && failure == 0)
        failure = errno;
    if (failure == 0 && ::rename(temp.c_str(), path.c_str()) != 0)
        failure = errno;
    if (failure != 0) {
        ::unlink(temp.c_str());
        return posixError(failure, "Could not write", path);
    }
    return {};
}

Result<std::string> readBoundedFile(const std::filesystem::path& path, std::uint64_t maxBytes)
{
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return posixError(errno, "Could not open", path);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return posixError(errno, "Could not inspect", path);
    if (!S_ISREG(info.st_mode))
        return posixError(EINVAL, "Not a regular file:", path);
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes)
        return posixError(EFBIG, "Too large to read", path);

    // The file may grow between fstat and read: read one byte past the cap to notice.
    constexpr std::size_t spare = 64; // simdjson's padding
    std::string data;
    data.reserve(static_cast<size_t>(info.st_size) + 1 + spare);
    data.resize(static_cast<size_t>(info.st_size) + 1);
    size_t filled = 0;
    while (true) {
        if (filled == data.size()) {
            if (filled > maxBytes)
                return posixError(EFBIG, "Too large to read", path);
            data.resize(std::min<std::uint64_t>(maxBytes + 1, data.size() * 2 + 4096));
        }
        const ssize_t n = ::read(fd.get(), data.data() + filled, data.size() - filled);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return posixError(errno, "Could not read", path);
        }
        if (n == 0)
            break;
        filled += static_cast<size_t>(n);
    }
    if (filled > maxBytes)
        return posixError(EFBIG, "Too large to read", path);
    data.resize(filled);
    return data;
}

Result<void> createDirectories(const std::filesystem::path& dir, mode_t mode)
{
    std::filesystem::path current;
    for (const auto& part : dir.lexically_normal()) {
        current /= part;
        if (part.empty() || current == current.root_path())
            continue;
        if (::mkdir(current.c_str(), mode) == 0) {
            ::chmod(current.c_str(), mode); // not narrowed by the umask
            continue;
        }
        if (errno == EEXIST) {
            struct stat info {};
            if (::stat(current.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
                continue;
            return posixError(ENOTDIR, "Not a folder:", current);
        }
        return posixError(errno, "Could not create folder", current);
    }
    return {};
}

} // namespace tarnwick::platform
