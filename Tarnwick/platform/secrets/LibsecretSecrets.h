#pragma once

// Secrets kept by the freedesktop Secret Service (gnome-keyring, KWallet, KeePassXC...) through
// libsecret. Each call runs on a worker thread of its own with a fresh Secret Service session, so
// a restarted bus or keyring is picked up, and every instance lets its calls in one at a time
// through one KeyringGate. A caller waits at most the deadline and then gets
// interactionNotAllowed; its call goes on. An unlock prompt the keyring shows is never withdrawn:
// it stays until the user answers it, and its answer serves the calls that come after it.
#include "platform/secrets/Secrets.h"

#include <chrono>

namespace tarnwick::platform {

class LibsecretSecrets final : public Secrets
{
public:
    explicit LibsecretSecrets(std::chrono::milliseconds deadline = std::chrono::seconds(5));

    Result<std::vector<SecretListing>> list(std::string_view servicePrefix, std::string_view account) override;
    Result<StoredSecret> get(std::string_view service, std::string_view account) override;
    Result<std::string> read(std::string_view reference) override;
    Result<void> update(std::string_view reference, std::string_view secret) override;
    Result<void> set(std::string_view service, std::string_view account, std::string_view secret) override;
    Result<void> remove(std::string_view service, std::string_view account) override;
    // Follows the one gate that every instance shares.
    Connection onUnlock(std::function<void()> unlocked) override;

private:
    std::chrono::milliseconds m_deadline;
};

} // namespace tarnwick::platform
