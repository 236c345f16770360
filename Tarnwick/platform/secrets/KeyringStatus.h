#pragma once

// What the keyring is doing, as the settings cards show it: the one place that turns a keyring
// call's answer into a state, for the pairing code and the provider keys alike.
#include "platform/core/Result.h"
#include "platform/secrets/Secrets.h"

#include <string>

namespace tarnwick::platform {

enum class KeyringState
{
    absent,    // no Secret Service answers (SecretsStatus::noService or serviceAway says which)
    locked,    // it stayed locked: no prompt allowed, or the prompt was dismissed
    prompting, // its prompt is open: a person is answering it
    open,      // it answered
    failed,    // it failed, or did not answer a call (SecretsStatus::timedOut)
};

struct KeyringStatus
{
    KeyringState state = KeyringState::open;
    long code = 0;      // the Secrets status behind an absent, locked or failed keyring
    std::string reason; // the keyring's own words then

    // The keyring as a failed call found it; an item it does not hold says it answered.
    static KeyringStatus of(const Error& error);
    static KeyringStatus prompting() { return {KeyringState::prompting, 0, {}}; }

    // None answers now, but one was there or can be started: it may hold anything.
    bool isAway() const { return state == KeyringState::absent && code == SecretsStatus::serviceAway; }
    bool operator==(const KeyringStatus&) const = default;
};

} // namespace tarnwick::platform
