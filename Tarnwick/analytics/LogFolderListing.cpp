#include "analytics/LogFolderListing.h"

#include "platform/files/FileDescriptor.h"
#include "platform/files/FileIO.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <dirent.h>
#include <fcntl.h>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <simdjson.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace tarnwick::analytics {
namespace {

using platform::Error;
using platform::Result;

bool isJsonlName(std::string_view name)
{
    constexpr std::string_view extension = ".jsonl";
    return name.size() > extension.size() && name.ends_with(extension);
}

double secondsOf(const timespec& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

// Folders nested deeper below a log root are not searched: the logs sit a few levels down, and
// a deeper tree would only cost descriptors and stack.
constexpr int maxFolderDepth = 64;

// Lists a log root on a few threads: each takes a folder from a shared queue, adds the logs right
// in it and queues its subfolders, so that large and small subtrees even out. A folder is opened
// relative to its parent, which stays open until its last queued subfolder is.
class FolderListing
{
public:
    // `root` is the open root folder and `path` its path, without a trailing slash.
    FolderListing(platform::FileDescriptor root, std::string path)
    {
        m_pending.push_back(Folder{std::make_shared<const platform::FileDescriptor>(std::move(root)), std::move(path),
                                   std::string::npos, 0});
    }

    // Lists the whole tree on this thread and up to `helpers` more; the logs come back in
    // ascending path order. Fails with the first error other than a folder or log that has
    // gone since it was seen.
    Result<std::vector<FileMetadata>> run(std::size_t helpers)
    {
        std::vector<std::vector<FileMetadata>> found(helpers + 1);
        std::vector<std::future<void>> running;
        for (std::size_t i = 1; i <= helpers; ++i) {
            try {
                running.push_back(std::async(std::launch::async, [this, &found, i] { work(found[i]); }));
            } catch (const std::system_error&) {
                break; // no more threads to be had: fewer helpers
            }
        }
        work(found[0]);
        for (auto& helper : running)
            helper.get();
        if (m_error)
            return *m_error;
        std::vector<FileMetadata> files = std::move(found[0]);
        for (std::size_t i = 1; i < found.size(); ++i)
            files.insert(files.end(), std::make_move_iterator(found[i].begin()),
                         std::make_move_iterator(found[i].end()));
        std::sort(files.begin(), files.end(),
                  [](const FileMetadata& a, const FileMetadata& b) { return a.path < b.path; });
        return files;
    }

private:
    static constexpr std::size_t entriesSize = 32768; // bytes of directory entries read at once

    struct Folder
    {
        std::shared_ptr<const platform::FileDescriptor> parent; // for the root, the root itself
        std::string path;
        std::size_t nameAt = 0; // where the name in the parent starts in `path`; npos for the root
        int depth = 0;          // below the root
    };

    void work(std::vector<FileMetadata>& files)
    {
        // Left uninitialised: only what the kernel writes is touched.
        const auto entries = std::make_unique_for_overwrite<char[]>(entriesSize);
        std::unique_lock lock(m_mutex);
        while (true) {
            m_changed.wait(lock, [&] { return !m_pending.empty() || m_busy == 0 || m_error; });
            if (m_pending.empty() || m_error)
                return; // nothing queued and nobody listing, or failed: done
            Folder folder = std::move(m_pending.back());
            m_pending.pop_back();
            ++m_busy;
            lock.unlock();
            std::shared_ptr<const platform::FileDescriptor> self;
            std::vector<std::string> subfolders;
            std::optional<Error> failure;
            try {
                auto opened = open(folder);
                folder.parent.reset();
                if (!opened)
                    failure = opened.error();
                else if ((self = std::move(*opened)))
                    failure = list(self->get(), folder.path, entries.get(), files, subfolders);
            } catch (...) {
                // The others finish the queue; the error reaches whoever runs the listing.
                lock.lock();
                --m_busy;
                m_changed.notify_all();
                throw;
            }
            lock.lock();
            --m_busy;
            if (failure && !m_error)
                m_error = std::move(failure);
            if (self && !m_error && folder.depth < maxFolderDepth) {
                for (const auto& name : subfolders)
                    m_pending.push_back(
                        Folder{self, folder.path + "/" + name, folder.path.size() + 1, folder.depth + 1});
            }
            m_changed.notify_all();
        }
    }

    // The folder opened, or none when it has gone (or became a symbolic link, which is not followed).
    static Result<std::shared_ptr<const platform::FileDescriptor>> open(const Folder& folder)
    {
        if (folder.nameAt == std::string::npos)
            return folder.parent;
        const int fd = ::openat(folder.parent->get(), folder.path.c_str() + folder.nameAt,
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
        if (fd >= 0)
            return std::make_shared<const platform::FileDescriptor>(fd);
        const int code = errno;
        if (isGone(code) || code == ELOOP)
            return std::shared_ptr<const platform::FileDescriptor>();
        return platform::posixError(code, "Could not open the folder", folder.path);
    }

    // Adds the logs right in the folder open at `fd`, whose path is `path`, and names its
    // subfolders. Hidden names are skipped and symbolic links are not followed.
    static std::optional<Error> list(int fd, const std::string& path, char* entries, std::vector<FileMetadata>& files,
                                     std::vector<std::string>& subfolders)
    {
        while (true) {
            const ssize_t count = ::getdents64(fd, entries, entriesSize);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                return platform::posixError(errno, "Could not list the folder", path);
            if (count == 0)
                return std::nullopt;
            for (ssize_t at = 0; at < count;) {
                const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
                at += entry->d_reclen;
                if (auto failure = visit(fd, path, *entry, files, subfolders))
                    return failure;
            }
        }
    }

    static std::optional<Error> visit(int fd, const std::string& folderPath, const dirent64& entry,
                                      std::vector<FileMetadata>& files, std::vector<std::string>& subfolders)
    {
        const std::string_view name = entry.d_name;
        if (name.empty() || name.front() == '.')
            return std::nullopt;
        if (entry.d_type == DT_DIR) {
            subfolders.emplace_back(name);
            return std::nullopt;
        }
        const bool log = isJsonlName(name);
        if (entry.d_type != DT_UNKNOWN && (entry.d_type != DT_REG || !log))
            return std::nullopt;
        struct stat info = {};
        if (::fstatat(fd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            const int code = errno;
            if (isGone(code))
                return std::nullopt;
            return platform::posixError(code, "Could not inspect", folderPath + "/" + std::string(name));
        }
        if (S_ISDIR(info.st_mode)) {
            subfolders.emplace_back(name);
        } else if (S_ISREG(info.st_mode) && log) {
            std::string path = folderPath + "/" + std::string(name);
            // A path that is not UTF-8 could not be a key of the index.
            if (simdjson::validate_utf8(path.data(), path.size()))
                files.push_back(FileMetadata{std::move(path), static_cast<std::uint64_t>(info.st_size),
                                             secondsOf(info.st_mtim), static_cast<std::uint64_t>(info.st_dev),
                                             static_cast<std::uint64_t>(info.st_ino), secondsOf(info.st_ctim)});
        }
        return std::nullopt;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Folder> m_pending; // taken from the back: depth first, which keeps it short
    std::size_t m_busy = 0;        // folders being listed
    std::optional<Error> m_error;  // the first failure, which ends the listing
};

} // namespace

bool isGone(int code)
{
    return code == ENOENT || code == ENOTDIR;
}

Result<std::vector<FileMetadata>> listLogFolder(const std::filesystem::path& root, std::size_t helpers)
{
    platform::FileDescriptor fd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
    if (!fd.isOpen()) {
        const int code = errno;
        if (isGone(code))
            return std::vector<FileMetadata>();
        return platform::posixError(code, "Could not open the folder", root);
    }
    std::string path = root.native();
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return FolderListing(std::move(fd), std::move(path)).run(helpers);
}

} // namespace tarnwick::analytics
