#pragma once

// A Claude Code credential together with where it was read: a keyring item or the credentials
// file. The whole stored document is kept so that a write-back changes only what it must.
#include "limits/ClaudeOAuthCredential.h"
#include "platform/clock/Date.h"

#include <optional>
#include <string>

namespace tarnwick::limits {

struct ClaudeCredentials
{
    std::string document; // the stored JSON document as read
    ClaudeOAuthCredential oauth;
    std::optional<std::string> itemReference; // the keyring item's reference; absent for the file
    std::optional<std::string> service;       // the keyring item's service; absent for the file
    std::optional<platform::Date> modified;   // the keyring item's modification date; absent for the file

    bool isKeyringItem() const { return itemReference.has_value(); }
};

} // namespace tarnwick::limits
