#pragma once

// The name the user gave this computer, as a person reads it ("Ana's Laptop"): the pretty host
// name that systemd-hostnamed serves (PRETTY_HOSTNAME in /etc/machine-info), else the static
// host name (/etc/hostname), else the kernel's host name. Nothing when all of them are empty,
// "localhost" or not UTF-8 text. Reads two small files; safe from any thread.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::platform {

std::optional<std::string> localizedHostName();

// The same, with the folder that holds machine-info and hostname and the kernel's name given.
std::optional<std::string> localizedHostName(const std::filesystem::path& etc, std::string_view kernelName);

} // namespace tarnwick::platform
