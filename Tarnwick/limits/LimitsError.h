#pragma once

// The failure of one live-limit fetch. errorDescription() is the message users see.
#include "platform/core/Result.h"

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace tarnwick::limits {

class LimitsError
{
public:
    // Each case carries the provider's display name.
    struct MissingClient
    {
        std::string name;
        bool operator==(const MissingClient&) const = default;
    };
    struct NotSignedIn
    {
        std::string name;
        bool operator==(const NotSignedIn&) const = default;
    };
    struct TimedOut
    {
        std::string name;
        bool operator==(const TimedOut&) const = default;
    };
    struct InvalidResponse
    {
        std::string name;
        bool operator==(const InvalidResponse&) const = default;
    };
    struct Http
    {
        std::int64_t status = 0;
        std::string message; // the server's own error text, possibly empty
        bool operator==(const Http&) const = default;
    };
    struct Keychain
    {
        std::int32_t status = 0; // keychain status code, e.g. -25300 for "not found"
        bool operator==(const Keychain&) const = default;
    };
    // A complete user-facing sentence, shown unchanged.
    struct Process
    {
        std::string message;
        bool operator==(const Process&) const = default;
    };

    // The cases in their fixed order; Kind values are the variant's indices.
    using Case = std::variant<MissingClient, NotSignedIn, TimedOut, InvalidResponse, Http, Keychain, Process>;
    enum class Kind
    {
        missingClient,
        notSignedIn,
        timedOut,
        invalidResponse,
        http,
        keychain,
        process,
    };

    LimitsError(Case value) : m_case(std::move(value)) {}

    static LimitsError missingClient(std::string name) { return Case{MissingClient{std::move(name)}}; }
    static LimitsError notSignedIn(std::string name) { return Case{NotSignedIn{std::move(name)}}; }
    static LimitsError timedOut(std::string name) { return Case{TimedOut{std::move(name)}}; }
    static LimitsError invalidResponse(std::string name) { return Case{InvalidResponse{std::move(name)}}; }
    static LimitsError http(std::int64_t status, std::string message) { return Case{Http{status, std::move(message)}}; }
    static LimitsError keychain(std::int32_t status) { return Case{Keychain{status}}; }
    static LimitsError process(std::string message) { return Case{Process{std::move(message)}}; }

    Kind kind() const { return static_cast<Kind>(m_case.index()); }
    const Case& value() const { return m_case; }
    template <class T> const T* get() const { return std::get_if<T>(&m_case); }

    std::string errorDescription() const;
    // As a project-wide error: domain "limits", code the Kind's index, message errorDescription().
    platform::Error toError() const;

    bool operator==(const LimitsError&) const = default;

private:
    Case m_case;
};

} // namespace tarnwick::limits
