#include "analytics/CodexLineHandler.h"

#include "analytics/LocalDay.h"
#include "analytics/PrefixParser.h"
#include "analytics/PricingCatalog.h"

#include <charconv>

namespace tarnwick::analytics {
namespace {

using limits::ProviderKind;

// Markers are matched byte for byte: a space after the colon is not recognised.
constexpr std::string_view turnContextMarker = R"("type":"turn_context")";
constexpr std::string_view tokenCountMarker = R"("type":"token_count")";

// The five counts a token-count line reports for the running totals and for the last turn.
struct TurnCounts
{
    std::uint64_t input = 0;
    std::uint64_t cached = 0;
    std::uint64_t cacheWrite = 0;
    std::uint64_t output = 0;
    std::uint64_t total = 0;
};

// Reads start at `at` but are not confined to the object there.
TurnCounts readCounts(std::string_view line, PrefixParser::Position at)
{
    return TurnCounts{
        .input = PrefixParser::unsignedValue("input_tokens", line, at),
        .cached = PrefixParser::unsignedValue("cached_input_tokens", line, at),
        .cacheWrite = PrefixParser::unsignedValue("cache_write_input_tokens", line, at),
        .output = PrefixParser::unsignedValue("output_tokens", line, at),
        .total = PrefixParser::unsignedValue("total_tokens", line, at),
    };
}

void appendCounts(std::string& out, const TurnCounts& counts)
{
    for (const std::uint64_t value : {counts.input, counts.cached, counts.cacheWrite, counts.output, counts.total}) {
        char digits[20];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out.push_back('|');
        out.append(digits, end);
    }
}

} // namespace

CodexLineHandler::CodexLineHandler(CodexFileState& state, std::string_view path, platform::Date fallback)
    : m_state(state), m_path(path), m_fallback(fallback)
{
    m_usage.record.provider = ProviderKind::codex;
    m_usage.record.harness = limits::harnessName(ProviderKind::codex);
}

void CodexLineHandler::handle(std::string_view line, AnalyticsIndex& index)
{
    if (parseInto(line, m_usage))
        fold(index, m_path, m_usage.signature, m_usage.record, m_scratch);
}

std::optional<ParsedCodexUsage> CodexLineHandler::parse(std::string_view line)
{
    if (!parseInto(line, m_usage))
        return std::nullopt;
    return m_usage;
}

bool CodexLineHandler::parseInto(std::string_view line, ParsedCodexUsage& usage)
{
    if (line.empty())
        return false;
    if (PrefixParser::contains(turnContextMarker, line)) {
        const auto model = PrefixParser::string("model", line, 0, m_scratch);
        if (model && !model->empty())
            m_state.currentModel.assign(*model);
        return false;
    }
    if (!PrefixParser::contains(tokenCountMarker, line))
        return false;

    const auto totalsAt = PrefixParser::objectStart("total_token_usage", line);
    if (!totalsAt)
        return false;
    const TurnCounts totals = readCounts(line, *totalsAt);
    const auto lastAt = PrefixParser::objectStart("last_token_usage", line);
    if (!lastAt)
        return false;
    const TurnCounts last = readCounts(line, *lastAt);
    if (last.total == 0 || (last.input == 0 && last.output == 0))
        return false;
    // The record's tokens are input + output, which must stay within the 64-bit range.
    std::uint64_t tokens = 0;
    if (__builtin_add_overflow(last.input, last.output, &tokens))
        return false;

    const std::string& model = m_state.currentModel;
    usage.signature.assign(model);
    appendCounts(usage.signature, totals);
    appendCounts(usage.signature, last);

    UsageRecord& record = usage.record;
    record.day = LocalDay::from(PrefixParser::string("timestamp", line, 0, m_scratch), m_fallback);
    const bool longContext = last.input > longContextInputTokens;
    const PricingQuote quote = PricingCatalog::quote(ProviderKind::codex, model, record.day, longContext, false, false);
    const TokenCounters counters{.input = last.input,
                                 .cached = last.cached,
                                 .cacheWrite5m = last.cacheWrite,
                                 .cacheWrite1h = 0,
                                 .output = last.output,
                                 .total = tokens};
    record.model.assign(model);
    record.input = counters.input;
    record.cached = counters.cached;
    record.cacheWrite5m = counters.cacheWrite5m;
    record.cacheWrite1h = 0;
    record.output = counters.output;
    // The components are what is priced: a reported total that disagrees with them is not kept.
    record.tokens = tokens;
    record.costs = quote.cost(counters);
    record.events = 1;
    record.sessions = 0;
    record.pricingQuality = quote.quality;
    record.pricingReference.assign(quote.reference);
    record.longContextEvents = longContext ? 1 : 0;
    record.fastEvents = 0;
    record.usInferenceEvents = 0;
    return true;
}

void CodexLineHandler::fold(AnalyticsIndex& index, std::string_view path, const ParsedCodexUsage& usage)
{
    std::string scratch;
    fold(index, path, usage.signature, usage.record, scratch);
}

void CodexLineHandler::fold(AnalyticsIndex& index, std::string_view path, std::string_view signature,
                            const UsageRecord& event, std::string& scratch)
{
    const bool duplicate = index.codexSignatures.find(signature) != index.codexSignatures.end();
    scratch.assign(event.day).append("|").append(limits::rawValue(ProviderKind::codex)).append("|");
    scratch.append(event.harness).append("|").append(event.model);
    auto existing = index.codexRecords.find(scratch);
    if (!duplicate && existing != index.codexRecords.end() && existing->second.addOverflows(event))
        return;

    ++index.codexRawEvents;
    if (duplicate)
        return;
    index.codexSignatures.emplace(signature);

    std::string id = existing == index.codexRecords.end() ? scratch : std::string();
    scratch.assign(path).append("|").append(event.day).append("|").append(event.model);
    const bool newSession = index.codexSessionKeys.find(scratch) == index.codexSessionKeys.end();
    if (newSession)
        index.codexSessionKeys.emplace(scratch);

    if (existing != index.codexRecords.end()) {
        UsageRecord& record = existing->second;
        record.add(event);
        record.sessions += newSession ? 1 : 0;
        return;
    }
    UsageRecord& record = index.codexRecords.emplace(std::move(id), event).first->second;
    record.sessions = newSession ? 1 : 0;
}

} // namespace tarnwick::analytics
