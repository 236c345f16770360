#pragma once

// Generic passwords in the user's keyring, found by their `service` and `account` attributes.
// Start-up code owns the one instance; callers hold a reference. Calls are made from background
// threads, may run at once, and each one returns within the implementation's deadline.
#include "platform/clock/Date.h"
#include "platform/core/Result.h"
#include "platform/observe/Signal.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::platform {

// Error::code values for failures in the "secrets" domain.
struct SecretsStatus
{
    static constexpr std::string_view domain = "secrets";

    // No such item: the keyring answered and holds none.
    static constexpr long itemNotFound = -25300;
    // No Secret Service answers, none was seen in this run and none can be started (or there is
    // no session bus): the keyring is not there at all.
    static constexpr long noService = -25291;
    // No Secret Service answers now, but one was seen earlier in this run or could not be started
    // although it can be: it is restarting, or not up yet at login, and may hold anything.
    static constexpr long serviceAway = -25294;
    // A permanent refusal. The keyring on Linux never answers with these two; fakes may.
    static constexpr long authorizationFailed = -25293;
    static constexpr long userCanceled = -128;
    // Transient: the keyring stayed locked (unlock prompt dismissed or unanswered, or no prompt
    // allowed). Worth trying again later; never a reason to stop asking.
    static constexpr long interactionNotAllowed = -25308;
    // Transient: the keyring did not answer within the call's deadline.
    static constexpr long timedOut = -25309;
    // Any other failure of the keyring service or the bus.
    static constexpr long failed = -2070;

    // Nothing is stored there for us: no item, or no keyring at all.
    static bool isAbsence(long code) { return code == itemNotFound || code == noService || code == serviceAway; }
};

// Whom a keyring call serves: only the user's own actions may make the keyring show a prompt.
enum class SecretsAsking
{
    quietly,   // never opens a prompt: a locked keyring is the answer at once
    byTheUser, // the user acted: the keyring may ask to be unlocked, or to be made
};

// One item found by a search.
struct SecretListing
{
    std::string service;
    std::optional<Date> modified; // absent when the keyring does not say

    bool operator==(const SecretListing&) const = default;
};

// An item's secret together with a reference that finds the same item again later
// (on Linux the item's D-Bus object path).
struct StoredSecret
{
    std::string secret;
    std::string reference;
};

class Secrets
{
public:
    virtual ~Secrets() = default;

    // The items whose account equals `account` and whose service begins with `servicePrefix`,
    // in the order the keyring lists them. No match is an empty list, not an error.
    virtual Result<std::vector<SecretListing>> list(std::string_view servicePrefix, std::string_view account) = 0;

    // The first item with exactly this service and account.
    virtual Result<StoredSecret> get(std::string_view service, std::string_view account) = 0;

    // The current secret of the item `reference` names, never of another item with the same
    // attributes; itemNotFound when that item is gone.
    virtual Result<std::string> read(std::string_view reference) = 0;

    // Replaces the secret of the item `reference` names; its attributes and label stay as they are.
    virtual Result<void> update(std::string_view reference, std::string_view secret) = 0;

    // Stores `secret` under service and account: an existing item gets the new secret (and any
    // duplicates are removed), otherwise one item is added.
    virtual Result<void> set(std::string_view service, std::string_view account, std::string_view secret) = 0;

    // Removes every item with this service and account; itemNotFound when there was none.
    virtual Result<void> remove(std::string_view service, std::string_view account) = 0;

    // Calls `changed`, on any thread, whenever the keyring may answer differently: a prompt of this
    // program closed (whatever the user chose there, also one whose caller had stopped waiting), or
    // a keyring was created, removed, locked or unlocked, by anyone, or the keyring service came or
    // went. Several may come for one change.
    virtual Connection onChange(std::function<void()> changed)
    {
        (void)changed;
        return {};
    }

    // Whether the keyring shows a prompt for one of this program's calls now; onChange() listeners
    // hear when it opens and when it closes.
    virtual bool isPrompting() const { return false; }
};

} // namespace tarnwick::platform
