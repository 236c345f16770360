#include "analytics/PricingCatalog.h"

#include "platform/text/UnicodeText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <unicode/utf8.h>
#include <utility>
#include <vector>

namespace tarnwick::analytics {
namespace {

using platform::isDecimalDigit;
using platform::lowercased;

using limits::ProviderKind;

// One line of prices, US dollars per 1,000,000 tokens.
struct Prices
{
    std::string_view reference;
    double input;
    double cached;
    double cacheWrite5m;
    double cacheWrite1h;
    double output;
};

// A row matches a normalised name that contains one of `contains` or equals `isExactly`, unless
// it contains `unlessContains`; the first matching row wins.
struct Row
{
    std::array<std::string_view, 5> contains{};
    std::string_view isExactly;
    std::string_view unlessContains;
    Prices prices;            // before `cutover`, or always when there is none
    std::string_view cutover; // a day key
    Prices pricesFromCutover; // on `cutover` and after
    PricingQuality quality = PricingQuality::exact;
    std::string_view exactOnlyWith; // when set, exact only for names containing it, else proxy
    bool longContextSurcharge = false;

    bool matches(std::string_view name) const
    {
        if (!unlessContains.empty() && name.find(unlessContains) != std::string_view::npos)
            return false;
        if (!isExactly.empty() && name == isExactly)
            return true;
        return std::any_of(contains.begin(), contains.end(), [&](std::string_view text) {
            return !text.empty() && name.find(text) != std::string_view::npos;
        });
    }
};

// The Claude table; names are lower-cased and "-" between two digits is read as ".".
constexpr Row claudeRows[] = {
    {.contains = {"fable-5"}, .prices = {"Claude Fable 5", 10, 1, 12.5, 20, 50}},
    {.contains = {"opus-5", "opus-4.8", "opus-4.7", "opus-4.6", "opus-4.5"},
     .prices = {"Claude Opus 5 / 4.5+", 5, 0.5, 6.25, 10, 25}},
    {.contains = {"sonnet-5"},
     .prices = {"Claude Sonnet 5 (intro pricing)", 2, 0.2, 2.5, 4, 10},
     .cutover = "2026-09-01",
     .pricesFromCutover = {"Claude Sonnet 5", 3, 0.3, 3.75, 6, 15}},
    {.contains = {"sonnet-4.6", "sonnet-4.5", "sonnet-4"},
     .prices = {"Claude Sonnet 4.x", 3, 0.3, 3.75, 6, 15},
     .longContextSurcharge = true},
    {.contains = {"haiku-4.5"}, .prices = {"Claude Haiku 4.5", 1, 0.1, 1.25, 2, 5}},
    {.contains = {"haiku-3.5", "haiku"}, .prices = {"Claude Haiku 3.5", 0.8, 0.08, 1, 1.6, 4}, .exactOnlyWith = "3.5"},
};
constexpr Row claudeFallback{.prices = {"Claude Opus 5 proxy", 5, 0.5, 6.25, 10, 25}, .quality = PricingQuality::proxy};

// The Codex table; names are only lower-cased. Codex rows have no one-hour cache writes.
constexpr Row codexRows[] = {
    {.contains = {"5.6-sol"}, .prices = {"GPT-5.6 Sol", 5, 0.5, 6.25, 0, 30}, .longContextSurcharge = true},
    {.contains = {"5.6-terra"},
     .prices = {"GPT-5.6 Terra (launch pricing)", 2.5, 0.25, 3.125, 0, 15},
     .cutover = "2026-07-30",
     .pricesFromCutover = {"GPT-5.6 Terra (Jul 30 pricing)", 2, 0.2, 2.5, 0, 12}},
    {.contains = {"5.6-luna"},
     .prices = {"GPT-5.6 Luna (launch pricing)", 1, 0.1, 1.25, 0, 6},
     .cutover = "2026-07-30",
     .pricesFromCutover = {"GPT-5.6 Luna (Jul 30 pricing)", 0.2, 0.02, 0.25, 0, 1.2}},
    {.contains = {"5.4-mini"}, .prices = {"GPT-5.4 mini", 0.75, 0.075, 0, 0, 4.5}},
    {.contains = {"5.4"}, .prices = {"GPT-5.4", 2.5, 0.25, 0, 0, 15}, .longContextSurcharge = true},
    {.contains = {"5.3-codex"}, .unlessContains = "spark", .prices = {"GPT-5.3-Codex", 1.75, 0.175, 0, 0, 14}},
    {.contains = {"5.2"}, .prices = {"GPT-5.2", 1.75, 0.175, 0, 0, 14}},
    {.contains = {"5.1-codex-mini"}, .prices = {"GPT-5.1-Codex mini", 0.25, 0.025, 0, 0, 2}},
    {.contains = {"5.1", "5-codex"}, .isExactly = "gpt-5", .prices = {"GPT-5.1 / GPT-5", 1.25, 0.125, 0, 0, 10}},
    {.contains = {"5.5", "5.6-turbo"},
     .prices = {"GPT-5.6 Sol proxy", 5, 0.5, 6.25, 0, 30},
     .quality = PricingQuality::proxy,
     .longContextSurcharge = true},
};
constexpr Row codexFallback{.prices = {"GPT-5.3-Codex proxy", 1.75, 0.175, 0, 0, 14}, .quality = PricingQuality::proxy};

template <std::size_t N> const Row& matchingRow(const Row (&rows)[N], const Row& fallback, std::string_view name)
{
    for (const Row& row : rows) {
        if (row.matches(name))
            return row;
    }
    return fallback;
}

bool isAsciiDigit(char byte)
{
    return byte >= '0' && byte <= '9';
}

// Full Unicode lower-casing, and for Claude "-" between two Unicode decimal digits becomes ".".
std::string normaliseUnicode(std::string_view model, bool joinDigitHyphens)
{
    std::string name = lowercased(model);
    if (!joinDigitHyphens)
        return name;
    // Where each code point starts, and which it is (negative where the bytes are not UTF-8).
    std::vector<std::pair<std::size_t, UChar32>> codePoints;
    const auto length = static_cast<int32_t>(std::min<std::size_t>(name.size(), INT32_MAX));
    for (int32_t at = 0; at < length;) {
        const int32_t start = at;
        UChar32 codePoint = 0;
        U8_NEXT(name.data(), at, length, codePoint);
        codePoints.emplace_back(static_cast<std::size_t>(start), codePoint);
    }
    const auto digit = [](UChar32 codePoint) {
        return codePoint >= 0 && isDecimalDigit(static_cast<char32_t>(codePoint));
    };
    for (std::size_t i = 1; i + 1 < codePoints.size(); ++i) {
        if (codePoints[i].second == '-' && digit(codePoints[i - 1].second) && digit(codePoints[i + 1].second))
            name[codePoints[i].first] = '.';
    }
    return name;
}

// The name the table is searched with. Logged names are ASCII and short, so the common case
// folds bytes into a buffer on the stack and allocates nothing.
class NormalisedName
{
public:
    NormalisedName(std::string_view model, bool joinDigitHyphens)
    {
        const bool ascii =
            std::all_of(model.begin(), model.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
        if (!ascii) {
            m_long = normaliseUnicode(model, joinDigitHyphens);
            m_view = m_long;
            return;
        }
        char* out = m_inline.data();
        if (model.size() > m_inline.size()) {
            m_long.resize(model.size());
            out = m_long.data();
        }
        for (std::size_t at = 0; at < model.size(); ++at) {
            char byte = model[at];
            if (byte >= 'A' && byte <= 'Z')
                byte = static_cast<char>(byte - 'A' + 'a');
            else if (byte == '-' && joinDigitHyphens && at > 0 && at + 1 < model.size() &&
                     isAsciiDigit(model[at - 1]) && isAsciiDigit(model[at + 1]))
                byte = '.';
            out[at] = byte;
        }
        m_view = std::string_view(out, model.size());
    }
    NormalisedName(const NormalisedName&) = delete;
    NormalisedName& operator=(const NormalisedName&) = delete;

    std::string_view view() const { return m_view; }

private:
    std::array<char, 128> m_inline;
    std::string m_long;
    std::string_view m_view;
};

} // namespace

PricingQuote PricingCatalog::quote(ProviderKind provider, std::string_view model, std::string_view day,
                                   bool isLongContext, bool isFast, bool isUSInference)
{
    const bool claude = provider == ProviderKind::claude;
    const NormalisedName name(model, claude);
    const Row& row = claude ? matchingRow(claudeRows, claudeFallback, name.view())
                            : matchingRow(codexRows, codexFallback, name.view());
    const Prices& prices = !row.cutover.empty() && !(day < row.cutover) ? row.pricesFromCutover : row.prices;

    PricingQuote quote;
    quote.inputRate = prices.input;
    quote.cachedRate = prices.cached;
    quote.cacheWrite5mRate = prices.cacheWrite5m;
    quote.cacheWrite1hRate = prices.cacheWrite1h;
    quote.outputRate = prices.output;
    quote.quality = row.quality;
    if (!row.exactOnlyWith.empty())
        quote.quality = name.view().find(row.exactOnlyWith) != std::string_view::npos ? PricingQuality::exact
                                                                                      : PricingQuality::proxy;
    quote.reference = prices.reference;
    quote.inputIncludesCached = !claude;
    if (isLongContext && row.longContextSurcharge) {
        quote.inputMultiplier = 2;
        quote.outputMultiplier = 1.5;
    }
    if (claude)
        quote.speedMultiplier = isFast && isUSInference ? 2.2 : isFast ? 2 : isUSInference ? 1.1 : 1;
    return quote;
}

} // namespace tarnwick::analytics
