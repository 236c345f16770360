#include "platform/files/FileIO.h"

#include "platform/files/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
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

// Opens a regular file of at most `maxBytes` bytes without blocking (a FIFO never stalls the
// caller) and gives its size.
Result<std::pair<FileDescriptor, std::uint64_t>> openBounded(const std::filesystem::path& path, std::uint64_t maxBytes)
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
    return std::pair{std::move(fd), static_cast<std::uint64_t>(info.st_size)};
}

} // namespace

Error posixError(int code, std::string_view what, const std::filesystem::path& path)
{
    if (code <= 0)
        code = EIO;
    return Error{"posix", code, std::string(what) + " " + path.string() + ": " + std::strerror(code)};
}

namespace {

constexpr std::string_view temporaryMark = ".tarnwick-";
constexpr std::size_t temporaryUniqueLength = 6;

} // namespace

std::string temporaryFileTemplate(const std::filesystem::path& path)
{
    return (path.parent_path() / ("." + path.filename().string() + std::string(temporaryMark) + "XXXXXX")).string();
}

bool isTemporaryFileOf(std::string_view name, std::string_view fileName)
{
    if (name.size() != 1 + fileName.size() + temporaryMark.size() + temporaryUniqueLength || !name.starts_with('.'))
        return false;
    name.remove_prefix(1);
    if (!name.starts_with(fileName))
        return false;
    name.remove_prefix(fileName.size());
    if (!name.starts_with(temporaryMark))
        return false;
    name.remove_prefix(temporaryMark.size());
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

bool isOwnRegularFile(int folder, const char* name)
{
    struct stat info {};
    return ::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
           info.st_uid == ::geteuid();
}

Result<void> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode,
                                 Durability durability)
{
    return writeFileAtomically(path, {bytes}, mode, durability);
}

Result<void> writeFileAtomically(const std::filesystem::path& path, std::initializer_list<std::string_view> pieces,
                                 mode_t mode, Durability durability)
{
    std::string temp = temporaryFileTemplate(path);
    FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return posixError(errno, "Could not create a temporary file for", path);

    int failure = 0;
    if (::fchmod(fd.get(), mode) != 0 ||
        !std::all_of(pieces.begin(), pieces.end(), [&](std::string_view piece) { return writeAll(fd.get(), piece); }) ||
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

Result<std::filesystem::path> renameAside(const std::filesystem::path& path, const std::filesystem::path& wanted)
{
    for (int attempt = 1; attempt < 1000; ++attempt) {
        auto name = wanted;
        if (attempt > 1)
            name += "-" + std::to_string(attempt);
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0)
            return name;
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL && errno != ENOSYS)
            return posixError(errno, "Could not move aside", path);
        // A file system without RENAME_NOREPLACE: look first, then rename.
        struct stat info {};
        if (::lstat(name.c_str(), &info) == 0)
            continue;
        if (::rename(path.c_str(), name.c_str()) == 0)
            return name;
        return posixError(errno, "Could not move aside", path);
    }
    return posixError(EEXIST, "Could not move aside", path);
}

Result<std::string> readBoundedFile(const std::filesystem::path& path, std::uint64_t maxBytes)
{
    auto opened = openBounded(path, maxBytes);
    if (!opened)
        return opened.error();
    auto& [fd, size] = *opened;

    // The file may grow between fstat and read: read one byte past the cap to notice.
    constexpr std::size_t spare = 64; // simdjson's padding
    std::string data;
    data.reserve(static_cast<size_t>(size) + 1 + spare);
    data.resize(static_cast<size_t>(size) + 1);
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

Result<MappedFile> MappedFile::open(const std::filesystem::path& path, std::uint64_t maxBytes)
{
    auto opened = openBounded(path, maxBytes);
    if (!opened)
        return opened.error();
    const auto& [fd, size] = *opened;
    if (size == 0)
        return MappedFile(nullptr, 0);
    void* data = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE, fd.get(), 0);
    if (data == MAP_FAILED)
        return posixError(errno, "Could not read", path);
    return MappedFile(data, static_cast<std::size_t>(size));
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0))
{
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept
{
    if (this != &other) {
        if (m_data != nullptr)
            ::munmap(m_data, m_size);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

MappedFile::~MappedFile()
{
    if (m_data != nullptr)
        ::munmap(m_data, m_size);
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
