#include "limits/DeadKeychainItems.h"

#include "platform/files/FileIO.h"
#include "platform/json/JsonReader.h"
#include "platform/json/JsonWriter.h"

#include <cmath>
#include <optional>
#include <simdjson.h>

namespace tarnwick::limits {
namespace {

// The file is ours and small; anything larger is not one we wrote.
constexpr std::uint64_t maximumFileBytes = 1048576;

std::optional<std::map<std::string, double>> numberMap(simdjson::dom::object object)
{
    std::map<std::string, double> map;
    for (auto [key, value] : object) {
        const auto number = platform::json::asNumber(value);
        if (!number)
            return std::nullopt;
        map.insert_or_assign(std::string(key), *number);
    }
    return map;
}

} // namespace

DeadKeychainItems::State DeadKeychainItems::load() const
{
    const auto bytes = platform::readBoundedFile(m_url, maximumFileBytes);
    if (!bytes)
        return {};
    simdjson::dom::parser parser;
    simdjson::dom::object root;
    if (parser.parse(*bytes).get_object().get(root) != simdjson::SUCCESS)
        return {};

    simdjson::dom::object deadObject;
    if (root.at_key("dead").get_object().get(deadObject) == simdjson::SUCCESS) {
        if (auto dead = numberMap(deadObject)) {
            State state{std::move(*dead), {}};
            simdjson::dom::array denied;
            if (root.at_key("denied").get_array().get(denied) == simdjson::SUCCESS) {
                for (auto entry : denied) {
                    std::string_view service;
                    if (entry.get_string().get(service) != simdjson::SUCCESS) {
                        state.denied.clear();
                        break;
                    }
                    state.denied.emplace(service);
                }
            }
            return state;
        }
    }
    if (auto older = numberMap(root))
        return State{std::move(*older), {}};
    return {};
}

void DeadKeychainItems::save(const State& state) const
{
    using platform::json::JsonValue;
    JsonValue dead = JsonValue::object();
    for (const auto& [service, seconds] : state.dead)
        dead.set(service, seconds);
    JsonValue denied = JsonValue::array();
    for (const auto& service : state.denied)
        denied.push(service);
    JsonValue document = JsonValue::object();
    document.set("dead", std::move(dead));
    document.set("denied", std::move(denied));
    const auto text = platform::json::serialize(document, {.sortKeys = true});
    if (!text)
        return;
    (void)platform::createDirectories(m_url.parent_path());
    (void)platform::writeFileAtomically(m_url, *text);
}

void DeadKeychainItems::markDead(const std::string& service, platform::Date modified) const
{
    auto state = load();
    state.dead.insert_or_assign(service, modified.since1970());
    save(state);
}

void DeadKeychainItems::markDenied(const std::string& service) const
{
    auto state = load();
    state.denied.insert(service);
    save(state);
}

bool DeadKeychainItems::skips(const State& state, const std::string& service, platform::Date modified)
{
    if (state.denied.contains(service))
        return true;
    const auto dead = state.dead.find(service);
    return dead != state.dead.end() && std::fabs(dead->second - modified.since1970()) < 1.0;
}

} // namespace tarnwick::limits
