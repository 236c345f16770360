#include "analytics/ClaudeLineHandler.h"

#include "analytics/LocalDay.h"
#include "analytics/PrefixParser.h"
#include "analytics/PricingCatalog.h"

#include <algorithm>

namespace tarnwick::analytics {
namespace {

using limits::ProviderKind;

// Matched byte for byte: a space after the colon is not recognised.
constexpr std::string_view assistantMarker = R"("type":"assistant")";

// Whether `value` lower-cased is `lowerCase`. Only ASCII letters can lower-case into the ASCII
// words compared here, so ASCII folding is enough.
bool equalsLowerCased(std::string_view value, std::string_view lowerCase)
{
    return std::equal(value.begin(), value.end(), lowerCase.begin(), lowerCase.end(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

// input + cached + both cache writes + output, or nothing when it passes 2^64 - 1.
bool addChecked(std::uint64_t& sum, std::uint64_t addend)
{
    return !__builtin_add_overflow(sum, addend, &sum);
}

// The sum the keep rule compares; stored messages never exceed the 64-bit range.
unsigned __int128 tokenSum(const TokenCounters& counters)
{
    return static_cast<unsigned __int128>(counters.input) + counters.cached + counters.cacheWrite5m +
           counters.cacheWrite1h + counters.output;
}

} // namespace

ClaudeLineHandler::ClaudeLineHandler(ClaudeFileState& state, std::string_view path, platform::Date fallback)
    : m_state(state), m_path(path), m_fallback(fallback)
{
}

bool ClaudeLineHandler::supersedes(const ClaudeMessageUsage& candidate, const ClaudeMessageUsage& stored)
{
    const auto candidateSum = tokenSum(candidate.counters);
    const auto storedSum = tokenSum(stored.counters);
    if (candidateSum != storedSum)
        return candidateSum > storedSum;
    return stored.timestamp < candidate.timestamp;
}

const std::string& ClaudeLineHandler::fallbackTimestamp()
{
    if (m_fallbackTimestamp.empty())
        m_fallbackTimestamp = LocalDay::plainFormatter().string(m_fallback);
    return m_fallbackTimestamp;
}

void ClaudeLineHandler::handle(std::string_view line)
{
    if (line.empty() || !PrefixParser::contains(assistantMarker, line))
        return;
    const auto usageAt = PrefixParser::objectStart("usage", line);
    if (!usageAt)
        return;

    // The counts first: most lines that get this far are kept, but those without usage are cheap to drop.
    std::uint64_t fiveMinuteWrites = 0;
    std::uint64_t oneHourWrites = 0;
    if (const auto cacheCreationAt = PrefixParser::objectStart("cache_creation", line)) {
        fiveMinuteWrites = PrefixParser::unsignedValue("ephemeral_5m_input_tokens", line, *cacheCreationAt);
        oneHourWrites = PrefixParser::unsignedValue("ephemeral_1h_input_tokens", line, *cacheCreationAt);
    }
    const std::uint64_t cacheWrites = PrefixParser::unsignedValue("cache_creation_input_tokens", line, *usageAt);
    TokenCounters& counters = m_message.counters;
    counters.input = PrefixParser::unsignedValue("input_tokens", line, *usageAt);
    counters.cached = PrefixParser::unsignedValue("cache_read_input_tokens", line, *usageAt);
    counters.output = PrefixParser::unsignedValue("output_tokens", line, *usageAt);
    std::uint64_t splitWrites = fiveMinuteWrites;
    if (!addChecked(splitWrites, oneHourWrites))
        return;
    counters.cacheWrite5m = splitWrites != 0 ? fiveMinuteWrites : cacheWrites;
    counters.cacheWrite1h = oneHourWrites;
    std::uint64_t prompt = counters.input;
    if (!addChecked(prompt, counters.cached) || !addChecked(prompt, counters.cacheWrite5m) ||
        !addChecked(prompt, counters.cacheWrite1h))
        return;
    counters.total = prompt;
    if (!addChecked(counters.total, counters.output) || counters.total == 0)
        return;

    if (const auto timestamp = PrefixParser::string("timestamp", line, 0, m_scratch))
        m_message.timestamp.assign(*timestamp);
    else
        m_message.timestamp.assign(fallbackTimestamp());
    m_message.day = LocalDay::from(m_message.timestamp, m_fallback);

    const auto messageAt = PrefixParser::objectStart("message", line);
    std::optional<std::string_view> identifier;
    if (messageAt)
        identifier = PrefixParser::string("id", line, *messageAt, m_scratch);
    if (!identifier)
        identifier = PrefixParser::string("requestId", line, 0, m_scratch);
    if (identifier) {
        m_message.identifier.assign(*identifier);
    } else {
        m_message.identifier.assign(m_path).append("|");
        const auto uuid = PrefixParser::string("uuid", line, 0, m_scratch);
        m_message.identifier.append(uuid ? *uuid : std::string_view(m_message.timestamp));
    }

    std::optional<std::string_view> model;
    if (messageAt)
        model = PrefixParser::string("model", line, *messageAt, m_scratch);
    m_message.model.assign(model ? *model : defaultModel);

    const auto speed = PrefixParser::string("speed", line, *usageAt, m_scratch);
    m_message.isFast = speed && equalsLowerCased(*speed, "fast");
    const auto region = PrefixParser::string("inference_geo", line, *usageAt, m_scratch);
    m_message.isUSInference = region && equalsLowerCased(*region, "us");
    m_message.isLongContext = prompt > longContextPromptTokens;

    const PricingQuote quote =
        PricingCatalog::quote(ProviderKind::claude, m_message.model, m_message.day, m_message.isLongContext,
                              m_message.isFast, m_message.isUSInference);
    m_message.costs = quote.cost(counters);
    m_message.pricingQuality = quote.quality;
    m_message.pricingReference.assign(quote.reference);

    ++m_state.rawEvents;
    const auto stored = m_state.messages.find(m_message.identifier);
    if (stored == m_state.messages.end())
        m_state.messages.emplace(m_message.identifier, m_message);
    else if (supersedes(m_message, stored->second))
        stored->second = m_message;
}

} // namespace tarnwick::analytics
