#pragma once

// Secrets kept by the freedesktop Secret Service (gnome-keyring, KWallet, KeePassXC...) through
// libsecret. Each call runs on a worker thread of its own with a fresh Secret Service session, so
// a restarted bus or keyring is picked up, and every instance lets its calls in one at a time
// through one KeyringGate. A caller waits at most the deadline, not counting the time a prompt of
// the keyring is open, and then gets timedOut; its call goes on. An unlock prompt the keyring shows
// is never withdrawn: it stays until the user answers it, and its answer serves the calls that
// come after it. No Secret Service reads as noService, or as serviceAway once one answered in this
// run or when one could not be started. An instance made with Prompts::never
// opens no prompt at all: a locked item, or a keyring that would have to be unlocked or made,
// answers interactionNotAllowed at once; its calls pass beside the prompting ones' gate, so they
// never wait for a prompt the user has not answered yet.
#include "platform/secrets/Secrets.h"

#include <chrono>

namespace tarnwick::platform {

class LibsecretSecrets final : public Secrets
{
public:
    enum class Prompts
    {
        whenNeeded, // for what the user asked for
        never,      // for what runs on its own: requests from the network, background refreshes
    };

    explicit LibsecretSecrets(std::chrono::milliseconds deadline = std::chrono::seconds(5),
                              Prompts prompts = Prompts::whenNeeded);

    Result<std::vector<SecretListing>> list(std::string_view servicePrefix, std::string_view account) override;
    Result<StoredSecret> get(std::string_view service, std::string_view account) override;
    Result<std::string> read(std::string_view reference) override;
    Result<void> update(std::string_view reference, std::string_view secret) override;
    Result<void> set(std::string_view service, std::string_view account, std::string_view secret) override;
    Result<void> remove(std::string_view service, std::string_view account) override;
    // Prompts of any instance closing, and the Secret Service's own signals on the session bus
    // (watched from the first connection on, by a thread of its own).
    Connection onChange(std::function<void()> changed) override;
    // A prompt of this program's prompting calls is open.
    bool isPrompting() const override;

private:
    std::chrono::milliseconds m_deadline;
    Prompts m_prompts;
};

} // namespace tarnwick::platform
