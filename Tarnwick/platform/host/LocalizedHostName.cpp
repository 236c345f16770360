#include "platform/host/LocalizedHostName.h"

#include "platform/files/FileIO.h"

#include <algorithm>
#include <climits>
#include <simdjson.h>
#include <unistd.h>

namespace tarnwick::platform {
namespace {

constexpr std::uint64_t maximumFileSize = 64 * 1024;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// A value as the environment-file syntax of /etc/machine-info writes it: double quotes with
// backslash escapes, single quotes taken literally, backslash escapes outside quotes.
std::string unquoted(std::string_view value)
{
    std::string out;
    std::size_t at = 0;
    while (at < value.size()) {
        const char c = value[at++];
        if (c == '"') {
            while (at < value.size() && value[at] != '"') {
                if (value[at] == '\\' && at + 1 < value.size())
                    ++at;
                out.push_back(value[at++]);
            }
            ++at;
        } else if (c == '\'') {
            while (at < value.size() && value[at] != '\'')
                out.push_back(value[at++]);
            ++at;
        } else if (c == '\\' && at < value.size()) {
            out.push_back(value[at++]);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// The last assignment of PRETTY_HOSTNAME in the file's text.
std::optional<std::string> prettyHostName(std::string_view text)
{
    constexpr std::string_view key = "PRETTY_HOSTNAME=";
    std::optional<std::string> value;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const auto line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.starts_with(key))
            value = unquoted(line.substr(key.size()));
    }
    return value;
}

// The first line of /etc/hostname that is not a comment.
std::optional<std::string> staticHostName(std::string_view text)
{
    while (!text.empty()) {
        const auto end = text.find('\n');
        const auto line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.front() != '#')
            return std::string(line);
    }
    return std::nullopt;
}

std::optional<std::string> usable(std::optional<std::string> name)
{
    if (!name)
        return std::nullopt;
    const auto text = trimmed(*name);
    if (text.empty() || text == "localhost" || text == "(none)" || !simdjson::validate_utf8(text.data(), text.size()) ||
        std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
        return std::nullopt;
    return std::string(text);
}

std::optional<std::string> readText(const std::filesystem::path& path)
{
    auto bytes = readBoundedFile(path, maximumFileSize);
    if (!bytes)
        return std::nullopt;
    return std::move(*bytes);
}

} // namespace

std::optional<std::string> localizedHostName(const std::filesystem::path& etc, std::string_view kernelName)
{
    if (const auto text = readText(etc / "machine-info")) {
        if (auto name = usable(prettyHostName(*text)))
            return name;
    }
    if (const auto text = readText(etc / "hostname")) {
        if (auto name = usable(staticHostName(*text)))
            return name;
    }
    return usable(std::string(kernelName));
}

std::optional<std::string> localizedHostName()
{
    char kernelName[HOST_NAME_MAX + 1] = {};
    if (::gethostname(kernelName, sizeof kernelName - 1) != 0)
        kernelName[0] = '\0';
    return localizedHostName("/etc", kernelName);
}

} // namespace tarnwick::platform
