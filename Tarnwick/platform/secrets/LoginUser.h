#pragma once

// The login user's short name, the account of the keyring items the program reads and writes.
#include <string>

namespace tarnwick::platform {

// The password-database name of the real user id, else $USER, else empty.
std::string loginUserName();

} // namespace tarnwick::platform
