#pragma once

// Why a live-limit fetch failed: one of the LimitsError cases, or an error of the platform (a
// transport failure, a keyring item that is not JSON) whose own message is the text users see.
#include "limits/LimitsError.h"
#include "platform/core/Result.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>

namespace tarnwick::limits {

class LimitsFailure
{
public:
    LimitsFailure(LimitsError error) : m_value(std::move(error)) {}
    LimitsFailure(platform::Error error) : m_value(std::move(error)) {}

    const LimitsError* limitsError() const { return std::get_if<LimitsError>(&m_value); }
    const platform::Error* platformError() const { return std::get_if<platform::Error>(&m_value); }

    // True for LimitsError::http with one of these statuses.
    bool isHttpStatus(std::initializer_list<std::int64_t> statuses) const;

    // The text users see: the LimitsError's description, or the platform error's message.
    std::string description() const;
    // LimitsError::toError(), or the platform error unchanged.
    platform::Error toError() const;

    bool operator==(const LimitsFailure&) const = default;

private:
    std::variant<LimitsError, platform::Error> m_value;
};

} // namespace tarnwick::limits
