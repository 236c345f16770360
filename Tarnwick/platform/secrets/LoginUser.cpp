#include "platform/secrets/LoginUser.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace tarnwick::platform {

std::string loginUserName()
{
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 4096);
    for (;;) {
        struct passwd entry
        {
        };
        struct passwd* found = nullptr;
        const int status = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (status == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (status == 0 && found && found->pw_name && *found->pw_name)
            return found->pw_name;
        break;
    }
    if (const char* user = std::getenv("USER"); user && *user)
        return user;
    return {};
}

} // namespace tarnwick::platform
