#pragma once

// Launch at login on a freedesktop session. The login item is an autostart entry
// `<config>/autostart/com.quillmoor.tarnwick.desktop` that starts the given executable; the
// fallback is a systemd user unit `<config>/systemd/user/com.quillmoor.tarnwick.service` with
// its link in `graphical-session.target.wants`, written but never started. `<config>` is
// ${XDG_CONFIG_HOME:-~/.config}.
#include "platform/login/LoginItem.h"

#include <filesystem>
#include <string>

namespace tarnwick::platform {

class XdgAutostartLoginItem final : public LoginItem
{
public:
    XdgAutostartLoginItem(std::filesystem::path configDir, std::filesystem::path executable);

    // Enabled when the entry exists, starts our executable and is not switched off; not
    // registered when it does not; not found when the autostart folder cannot be used.
    LoginItemStatus status() const override;
    Result<void> registerItem() override;
    Result<void> unregisterItem() override;

    std::filesystem::path fallbackLocation() const override;
    Result<void> installFallback(const std::filesystem::path& location) override;
    Result<void> removeFallback(const std::filesystem::path& location) override;

    std::filesystem::path entryLocation() const;
    std::string entryText() const;
    std::string unitText() const;

private:
    std::filesystem::path m_configDir;
    std::filesystem::path m_executable;
};

} // namespace tarnwick::platform
