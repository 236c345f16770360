#pragma once

// The meter as PNG files in an icon theme folder of the item's own ("<root>/hicolor/<n>x<n>/apps"),
// for tray hosts that look an item's icon up by name and pick the file drawn at their size instead
// of scaling the largest pixmap. Each new meter gets a new name; the files of the name before last
// are removed, and the whole folder goes with this object (the folders of copies that ended
// without removing theirs go when the next one starts). Main thread only.
#include "platform/statusitem/StatusImage.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::platform {

class TrayIconFiles
{
public:
    // "$XDG_RUNTIME_DIR/tarnwick/tray-icons-<pid>"; none without a runtime folder.
    static std::optional<std::filesystem::path> defaultRoot();

    // Also removes the folders beside `root` named "tray-icons-<pid>" of processes that have ended.
    explicit TrayIconFiles(std::filesystem::path root);
    ~TrayIconFiles();
    TrayIconFiles(const TrayIconFiles&) = delete;
    TrayIconFiles& operator=(const TrayIconFiles&) = delete;

    const std::filesystem::path& root() const { return m_root; }
    // Writes each square under the name "tarnwick-meter-<n>" (each file replaced atomically) and
    // gives that name; none when a file could not be written.
    std::optional<std::string> write(const std::vector<StatusImage>& squares);

private:
    void remove(const std::string& name, const std::vector<int>& sides) const;

    std::filesystem::path m_root;
    unsigned m_generation = 0;
    struct Written
    {
        std::string name;
        std::vector<int> sides;
    };
    std::vector<Written> m_written; // the last two names, oldest first
};

} // namespace tarnwick::platform
