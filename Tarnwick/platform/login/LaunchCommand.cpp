#include "platform/login/LaunchCommand.h"

#include <string_view>

namespace tarnwick::platform {

std::string desktopEntryExec(const std::filesystem::path& executable)
{
    const std::string path = executable.string();
    constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string argument;
    if (path.find_first_of(reserved) == std::string::npos) {
        argument = path;
    } else {
        argument = "\"";
        for (const char c : path) {
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                argument += '\\';
            argument += c;
        }
        argument += '"';
    }
    // Field codes, then the string escapes every value of an entry goes through.
    std::string value;
    for (const char c : argument) {
        switch (c) {
        case '%': value += "%%"; break;
        case '\\': value += "\\\\"; break;
        case '\n': value += "\\n"; break;
        case '\t': value += "\\t"; break;
        case '\r': value += "\\r"; break;
        default: value += c;
        }
    }
    return value;
}

std::string systemdExec(const std::filesystem::path& executable)
{
    std::string value = "\"";
    for (const char c : executable.string()) {
        switch (c) {
        case '"': value += "\\\""; break;
        case '\\': value += "\\\\"; break;
        case '\n': value += "\\n"; break;
        case '\t': value += "\\t"; break;
        case '\r': value += "\\r"; break;
        case '%': value += "%%"; break;
        case '$': value += "$$"; break;
        default: value += c;
        }
    }
    return value + '"';
}

} // namespace tarnwick::platform
