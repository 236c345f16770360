#include "platform/statusitem/TrayIconFiles.h"

#include "platform/files/FileIO.h"
#include "platform/statusitem/StatusImageQt.h"

#include <QBuffer>
#include <QImage>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick::platform {

namespace {

std::filesystem::path folderFor(const std::filesystem::path& root, int side)
{
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    return root / "hicolor" / size / "apps";
}

} // namespace

std::optional<std::filesystem::path> TrayIconFiles::defaultRoot()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/')
        return std::nullopt;
    return std::filesystem::path(runtime) / "tarnwick" / ("tray-icons-" + std::to_string(::getpid()));
}

TrayIconFiles::TrayIconFiles(std::filesystem::path root) : m_root(std::move(root))
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(m_root.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        constexpr std::string_view prefix = "tray-icons-";
        int pid = 0;
        if (!name.starts_with(prefix))
            continue;
        const char* end = name.data() + name.size();
        const auto parsed = std::from_chars(name.data() + prefix.size(), end, pid);
        if (parsed.ec != std::errc() || parsed.ptr != end || pid <= 0)
            continue;
        // Only a folder of this user, never what a link leads to.
        struct stat info {};
        if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        if (::kill(pid, 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            std::filesystem::remove_all(entry.path(), ignored);
        }
    }
}

TrayIconFiles::~TrayIconFiles()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

std::optional<std::string> TrayIconFiles::write(const std::vector<StatusImage>& squares)
{
    Written next{"tarnwick-meter-" + std::to_string(++m_generation), {}};
    for (const StatusImage& square : squares) {
        if (square.isNull() || square.width != square.height)
            continue;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!toQImage(square).save(&buffer, "PNG"))
            continue;
        const auto folder = folderFor(m_root, square.width);
        next.sides.push_back(square.width);
        if (!createDirectories(folder) ||
            !writeFileAtomically(folder / (next.name + ".png"), std::string_view(png.constData(), std::size_t(png.size())),
                                 0600, Durability::unsynced)) {
            remove(next.name, next.sides);
            return std::nullopt;
        }
    }
    if (next.sides.empty())
        return std::nullopt;
    // A host may still be reading the previous name when it hears of the new one.
    m_written.push_back(std::move(next));
    if (m_written.size() > 2) {
        remove(m_written.front().name, m_written.front().sides);
        m_written.erase(m_written.begin());
    }
    return m_written.back().name;
}

void TrayIconFiles::remove(const std::string& name, const std::vector<int>& sides) const
{
    for (const int side : sides) {
        std::error_code ignored;
        std::filesystem::remove(folderFor(m_root, side) / (name + ".png"), ignored);
    }
}

} // namespace tarnwick::platform
