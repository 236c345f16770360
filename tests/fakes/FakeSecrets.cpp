#include "fakes/FakeSecrets.h"

#include <algorithm>

namespace tarnwick::testing {

using platform::Error;
using platform::Result;
using platform::SecretsStatus;

namespace {

Error notFound(std::string_view service)
{
    return Error{std::string(SecretsStatus::domain), SecretsStatus::itemNotFound,
                 "No keyring item for service \"" + std::string(service) + "\""};
}

} // namespace

Result<std::vector<platform::SecretListing>> FakeSecrets::list(std::string_view servicePrefix, std::string_view account)
{
    waitWhileHeld();
    const std::lock_guard lock(m_mutex);
    calls.push_back({Operation::list, std::string(servicePrefix), std::string(account), {}});
    if (auto failure = failureFor(Operation::list, servicePrefix))
        return *failure;
    std::vector<platform::SecretListing> listings;
    for (const auto& item : items) {
        if (item.account == account && item.service.starts_with(servicePrefix))
            listings.push_back({item.service, item.modified});
    }
    return listings;
}

Result<platform::StoredSecret> FakeSecrets::get(std::string_view service, std::string_view account)
{
    waitWhileHeld();
    const std::lock_guard lock(m_mutex);
    calls.push_back({Operation::get, std::string(service), std::string(account), {}});
    if (auto failure = failureFor(Operation::get, service))
        return *failure;
    for (const auto& item : items) {
        if (item.service == service && item.account == account)
            return platform::StoredSecret{item.secret, item.reference};
    }
    return notFound(service);
}

Result<std::string> FakeSecrets::read(std::string_view reference)
{
    waitWhileHeld();
    const std::lock_guard lock(m_mutex);
    const auto it =
        std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.reference == reference; });
    const std::string service = it == items.end() ? std::string() : it->service;
    calls.push_back({Operation::read, service, {}, std::string(reference)});
    if (auto failure = failureFor(Operation::read, service))
        return *failure;
    if (it == items.end())
        return Error{std::string(SecretsStatus::domain), SecretsStatus::itemNotFound, "No keyring item for reference"};
    return it->secret;
}

Result<void> FakeSecrets::update(std::string_view reference, std::string_view secret)
{
    waitWhileHeld();
    const std::lock_guard lock(m_mutex);
    const auto it =
        std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.reference == reference; });
    const std::string service = it == items.end() ? std::string() : it->service;
    calls.push_back({Operation::update, service, {}, std::string(reference)});
    if (auto failure = failureFor(Operation::update, service))
        return *failure;
    if (it == items.end())
        return Error{std::string(SecretsStatus::domain), SecretsStatus::itemNotFound, "No keyring item for reference"};
    it->secret = secret;
    it->modified = now;
    return {};
}

Result<void> FakeSecrets::set(std::string_view service, std::string_view account, std::string_view secret)
{
    waitWhileHeld();
    const std::lock_guard lock(m_mutex);
    calls.push_back({Operation::set, std::string(service), std::string(account), {}});
    if (auto failure = failureFor(Operation::set, service))
        return *failure;
    const auto matches = [&](const Item& item) { return item.service == service && item.account == account; };
    const auto first = std::find_if(items.begin(), items.end(), matches);
    if (first == items.end()) {
        items.push_back({std::string(service), std::string(account), std::string(secret), nextReference(), now});
        return {};
    }
    first->secret = secret;
    first->modified = now;
    items.erase(std::remove_if(first + 1, items.end(), matches), items.end());
    return {};
}

Result<void> FakeSecrets::remove(std::string_view service, std::string_view account)
{
    waitWhileHeld();
    const std::lock_guard lock(m_mutex);
    calls.push_back({Operation::remove, std::string(service), std::string(account), {}});
    if (auto failure = failureFor(Operation::remove, service))
        return *failure;
    const auto removed =
        std::erase_if(items, [&](const Item& item) { return item.service == service && item.account == account; });
    if (removed == 0)
        return notFound(service);
    return {};
}

std::string FakeSecrets::seed(std::string service, std::string account, std::string secret,
                              std::optional<platform::Date> modified)
{
    const std::lock_guard lock(m_mutex);
    items.push_back({std::move(service), std::move(account), std::move(secret), nextReference(), modified});
    return items.back().reference;
}

void FakeSecrets::failWith(long status, std::optional<Operation> operation, std::optional<std::string> service)
{
    const std::lock_guard lock(m_mutex);
    failures.push_back({status, operation, std::move(service)});
}

std::optional<Error> FakeSecrets::failureFor(Operation operation, std::string_view service) const
{
    for (const auto& failure : failures) {
        if ((!failure.operation || *failure.operation == operation) &&
            (!failure.service || *failure.service == service))
            return Error{std::string(SecretsStatus::domain), failure.status, "Keyring access failed"};
    }
    return std::nullopt;
}

std::string FakeSecrets::nextReference()
{
    return "/fake/item/" + std::to_string(m_nextReference++);
}

void FakeSecrets::hold()
{
    const std::lock_guard lock(m_holdMutex);
    m_held = true;
}

void FakeSecrets::release()
{
    const std::lock_guard lock(m_holdMutex);
    m_held = false;
    m_released.notify_all();
}

int FakeSecrets::waitingCalls() const
{
    const std::lock_guard lock(m_holdMutex);
    return m_waiting;
}

void FakeSecrets::waitWhileHeld()
{
    std::unique_lock lock(m_holdMutex);
    ++m_waiting;
    m_released.wait(lock, [this] { return !m_held; });
    --m_waiting;
}

} // namespace tarnwick::testing
