#include "platform/login/XdgAutostartLoginItem.h"

#include "platform/files/FileIO.h"
#include "platform/login/LaunchCommand.h"

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick::platform {
namespace {

constexpr const char* entryName = "com.quillmoor.tarnwick.desktop";
constexpr const char* unitName = "com.quillmoor.tarnwick.service";
constexpr const char* wantsFolder = "graphical-session.target.wants";
constexpr std::uint64_t maximumEntryBytes = 64 * 1024;

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Whether `dir` is a folder we may create files in, or could be made as one.
bool usableFolder(std::filesystem::path dir)
{
    for (;;) {
        struct stat info {};
        if (::stat(dir.c_str(), &info) == 0)
            return S_ISDIR(info.st_mode) && ::access(dir.c_str(), W_OK | X_OK) == 0;
        if (errno != ENOENT || !dir.has_relative_path())
            return false;
        dir = dir.parent_path();
    }
}

// Whether the desktop entry `text` starts `exec` and is switched on.
bool startsAtLogin(std::string_view text, std::string_view exec)
{
    bool inMainGroup = false;
    bool execMatches = false;
    bool switchedOff = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.starts_with('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const auto equals = line.find('=');
        if (!inMainGroup || equals == std::string_view::npos)
            continue;
        const auto key = trimmed(line.substr(0, equals));
        const auto value = trimmed(line.substr(equals + 1));
        if (key == "Exec")
            execMatches = value == exec;
        else if (key == "Hidden")
            switchedOff = switchedOff || value == "true";
        else if (key == "X-GNOME-Autostart-enabled")
            switchedOff = switchedOff || value == "false";
    }
    return execMatches && !switchedOff;
}

Result<void> removeFile(const std::filesystem::path& path)
{
    if (::unlink(path.c_str()) != 0)
        return posixError(errno, "Could not remove", path);
    return {};
}

// Points `link` at `target`, replacing whatever is there in one step.
Result<void> replaceSymlink(const std::filesystem::path& target, const std::filesystem::path& link)
{
    const auto temporary = link.parent_path() / ("." + link.filename().string() + ".new");
    ::unlink(temporary.c_str());
    if (::symlink(target.c_str(), temporary.c_str()) != 0)
        return posixError(errno, "Could not link", temporary);
    if (::rename(temporary.c_str(), link.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return posixError(error, "Could not link", link);
    }
    return {};
}

} // namespace

XdgAutostartLoginItem::XdgAutostartLoginItem(std::filesystem::path configDir, std::filesystem::path executable)
    : m_configDir(std::move(configDir)), m_executable(std::move(executable))
{
}

std::filesystem::path XdgAutostartLoginItem::entryLocation() const
{
    return m_configDir / "autostart" / entryName;
}

std::string XdgAutostartLoginItem::entryText() const
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Tarnwick\n"
           "Exec=" +
           desktopEntryExec(m_executable) +
           "\n"
           "Icon=com.quillmoor.tarnwick\n"
           "Terminal=false\n"
           "Categories=Utility;Development;\n"
           // The windows' class (the application's name), so taskbars tie them to this entry.
           "StartupWMClass=Tarnwick\n";
}

std::optional<std::string> XdgAutostartLoginItem::unitText() const
{
    const auto exec = systemdExec(m_executable);
    if (!exec)
        return std::nullopt;
    return "[Unit]\n"
           "Description=Tarnwick\n"
           "PartOf=graphical-session.target\n"
           "After=graphical-session.target\n"
           "\n"
           "[Service]\n"
           "ExecStart=" +
           *exec +
           "\n"
           "Restart=on-failure\n"
           "RestartSec=10\n"
           "\n"
           "[Install]\n"
           "WantedBy=graphical-session.target\n";
}

LoginItemStatus XdgAutostartLoginItem::status() const
{
    if (!usableFolder(m_configDir / "autostart"))
        return LoginItemStatus::notFound;
    const auto text = readBoundedFile(entryLocation(), maximumEntryBytes);
    if (!text)
        return text.error().code == ENOENT ? LoginItemStatus::notRegistered : LoginItemStatus::notFound;
    return startsAtLogin(*text, desktopEntryExec(m_executable)) ? LoginItemStatus::enabled
                                                                : LoginItemStatus::notRegistered;
}

Result<void> XdgAutostartLoginItem::registerItem()
{
    const auto folder = m_configDir / "autostart";
    if (auto made = createDirectories(folder); !made)
        return made;
    return writeFileAtomically(entryLocation(), entryText(), 0644);
}

Result<void> XdgAutostartLoginItem::unregisterItem()
{
    return removeFile(entryLocation());
}

std::filesystem::path XdgAutostartLoginItem::fallbackLocation() const
{
    return m_configDir / "systemd" / "user" / unitName;
}

Result<void> XdgAutostartLoginItem::installFallback(const std::filesystem::path& location)
{
    const auto text = unitText();
    if (!text)
        return Error{"posix", EINVAL, "systemd cannot start " + m_executable.string()};
    const auto wants = location.parent_path() / wantsFolder;
    if (auto made = createDirectories(wants); !made)
        return made;
    if (auto written = writeFileAtomically(location, *text, 0644); !written)
        return written;
    return replaceSymlink(std::filesystem::path("..") / location.filename(), wants / location.filename());
}

Result<void> XdgAutostartLoginItem::removeFallback(const std::filesystem::path& location)
{
    const auto link = location.parent_path() / wantsFolder / location.filename();
    if (::unlink(link.c_str()) != 0 && errno != ENOENT)
        return posixError(errno, "Could not remove", link);
    return removeFile(location);
}

} // namespace tarnwick::platform
