#pragma once

// Whole-file writes that replace atomically, and bounded reads of files from outside.
#include "platform/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace tarnwick::platform {

// An error of domain "posix" for `code` (an errno; EIO when not positive): "<what> <path>: <reason>".
Error posixError(int code, std::string_view what, const std::filesystem::path& path);

// Whether a replaced file reaches the disk before it takes the old one's place. `unsynced` is for
// files that can be made again from others: after a system crash such a file may be the old one,
// or empty.
enum class Durability
{
    synced,
    unsynced,
};

// The temporary file made beside `path` before it replaces it: ".<name>.tarnwick-XXXXXX" (a
// template for mkostemp). The mark tells such files from a user's look-alikes when a sweep
// removes what a killed write left behind.
std::string temporaryFileTemplate(const std::filesystem::path& path);
// Whether `name` is, as a whole, a temporary file of the file named `fileName`.
bool isTemporaryFileOf(std::string_view name, std::string_view fileName);
// Whether `name` in the open folder `folder` is a regular file of this user (a link is not).
bool isOwnRegularFile(int folder, const char* name);

// Writes a temporary file in the same folder, fsyncs it (when `synced`) and renames it over
// `path`. Creates no folder. Errors carry domain "posix" and the errno.
Result<void> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0600,
                                 Durability durability = Durability::synced);
// The same for a file made of `pieces`, one after another.
Result<void> writeFileAtomically(const std::filesystem::path& path, std::initializer_list<std::string_view> pieces,
                                 mode_t mode = 0600, Durability durability = Durability::synced);

// Reads a regular file of at most `maxBytes` bytes; opens without blocking (a FIFO never stalls
// the caller) and fails with EFBIG when the file is larger, EINVAL when it is not a regular file.
// The text comes with room to spare after it (simdjson then parses it without a copy).
Result<std::string> readBoundedFile(const std::filesystem::path& path, std::uint64_t maxBytes);

// A regular file mapped read-only, to read without copying. Reading a mapped file that another
// process cuts shorter faults, so only the program's own files, which it replaces by renaming
// and never cuts, are read this way.
class MappedFile
{
public:
    // Fails like readBoundedFile.
    static Result<MappedFile> open(const std::filesystem::path& path, std::uint64_t maxBytes);

    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    std::string_view bytes() const { return {static_cast<const char*>(m_data), m_size}; }

private:
    MappedFile(void* data, std::size_t size) : m_data(data), m_size(size) {}

    void* m_data = nullptr; // none for an empty file
    std::size_t m_size = 0;
};

// Renames `path` to `wanted`, or when that name is taken to `wanted`-2, -3 and so on: an existing
// file is never replaced. Gives the name it took.
Result<std::filesystem::path> renameAside(const std::filesystem::path& path, const std::filesystem::path& wanted);

// Creates `dir` and any missing parents; folders it creates get `mode`, existing ones keep theirs.
Result<void> createDirectories(const std::filesystem::path& dir, mode_t mode = 0700);

} // namespace tarnwick::platform
