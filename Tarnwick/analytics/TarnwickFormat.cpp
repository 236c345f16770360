#include "analytics/TarnwickFormat.h"

#include "analytics/DateLimits.h"
#include "platform/text/UnicodeText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <memory>
#include <unicode/dtitvfmt.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/smpdtfmt.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>
#include <unordered_map>
#include <vector>

namespace tarnwick::analytics::TarnwickFormat {
namespace {

using platform::lowercased;

using platform::Date;

UDate icuDate(Date date)
{
    return usableSince1970(date) * 1000.0;
}

// printf's "%.Nf" without its dependence on LC_NUMERIC: the exact binary value rounded half-even.
std::string fixed(double value, int precision)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    return std::string(buffer, result.ptr);
}

std::string utf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

// The number formatters behind money(), built once: LocalizedNumberFormatter is immutable and
// safe to share between threads.
const icu::number::LocalizedNumberFormatter& dollarFormatter(int maxFractionDigits)
{
    static const auto make = [](int digits) {
        return icu::number::NumberFormatter::with()
            .precision(icu::number::Precision::maxFraction(digits))
            .roundingMode(UNUM_ROUND_HALFEVEN)
            .locale(icu::Locale("en_US"));
    };
    static const icu::number::LocalizedNumberFormatter whole = make(0);
    static const icu::number::LocalizedNumberFormatter cents = make(2);
    return maxFractionDigits == 0 ? whole : cents;
}

std::string plainDollars(double amount)
{
    if (std::isnan(amount)) {
        amount = std::fabs(amount); // "NaN", never "-NaN"
    }
    const double magnitude = std::fabs(amount);
    const int maxFractionDigits = magnitude >= 100 || std::fabs(amount - std::round(amount)) < 0.005 ? 0 : 2;
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = dollarFormatter(maxFractionDigits).formatDouble(amount, status).toString(status);
    if (U_FAILURE(status) || text.isEmpty()) {
        return fixed(amount, 2);
    }
    std::string number = utf8(text);
    // A tiny negative amount rounds to zero; it is written without a sign.
    return number == "-0" ? "0" : number;
}

// A formatter costs far more to make than to use (it loads the locale's data), and a screen formats
// hundreds of figures: each thread keeps those it made, by what they were made from. A formatter of
// dates keeps the time zone it was made in, so their key names the zone.
template <typename Formatter, typename Make> Formatter* keptFormatter(const std::string& key, Make make)
{
    thread_local std::unordered_map<std::string, std::unique_ptr<Formatter>> formatters;
    auto found = formatters.find(key);
    if (found == formatters.end()) {
        if (formatters.size() >= 64) {
            formatters.clear();
        }
        UErrorCode status = U_ZERO_ERROR;
        auto made = make(status);
        if (U_FAILURE(status) || !made) {
            return nullptr;
        }
        found = formatters.emplace(key, std::move(made)).first;
    }
    return found->second.get();
}

std::string dateKey(const icu::Locale& locale, std::string_view what)
{
    const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString id;
    if (zone) {
        zone->getID(id);
    }
    return std::string(locale.getName()) + '|' + utf8(id) + '|' + std::string(what);
}

// The locale's numbers with at most the digits after the point, rounded half to even.
const icu::number::LocalizedNumberFormatter* numberFormatter(int maxFractionDigits)
{
    const icu::Locale& locale = icu::Locale::getDefault();
    const std::string key = std::string(locale.getName()) + '|' + std::to_string(maxFractionDigits);
    return keptFormatter<icu::number::LocalizedNumberFormatter>(key, [&](UErrorCode&) {
        return std::make_unique<icu::number::LocalizedNumberFormatter>(
            icu::number::NumberFormatter::withLocale(locale)
                .precision(icu::number::Precision::maxFraction(maxFractionDigits))
                .roundingMode(UNUM_ROUND_HALFEVEN));
    });
}

std::string formatDate(const icu::SimpleDateFormat* format, Date date)
{
    if (!format) {
        return {};
    }
    icu::UnicodeString out;
    format->format(icuDate(date), out);
    return utf8(out);
}

std::string formatWithPattern(const icu::UnicodeString& pattern, const icu::Locale& locale, Date date)
{
    const auto* format = keptFormatter<icu::SimpleDateFormat>(dateKey(locale, utf8(pattern)), [&](UErrorCode& status) {
        return std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    });
    return formatDate(format, date);
}

std::string formatFromSkeleton(const std::string& skeleton, Date date)
{
    const icu::Locale& locale = icu::Locale::getDefault();
    const auto* format =
        keptFormatter<icu::SimpleDateFormat>(dateKey(locale, "skeleton " + skeleton), [&](UErrorCode& status) {
            std::unique_ptr<icu::DateTimePatternGenerator> generator(
                icu::DateTimePatternGenerator::createInstance(locale, status));
            if (U_FAILURE(status)) {
                return std::unique_ptr<icu::SimpleDateFormat>();
            }
            const icu::UnicodeString pattern =
                generator->getBestPattern(icu::UnicodeString::fromUTF8(skeleton), status);
            return std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
        });
    return formatDate(format, date);
}

std::string removingAll(std::string_view text, std::string_view needle)
{
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, from)) {
        out.append(text.substr(from, at - from));
        from = at + needle.size();
    }
    out.append(text.substr(from));
    return out;
}

// Removes a trailing "-" + digit groups of the given lengths joined by "-" (the groups in reading
// order), where a digit is any Unicode decimal digit; nothing changes unless the whole suffix is there.
void removeDigitSuffix(std::string& text, std::initializer_list<int> groupLengths)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int32_t end = static_cast<int32_t>(text.size());
    for (auto group = std::rbegin(groupLengths); group != std::rend(groupLengths); ++group) {
        for (int i = 0; i < *group; ++i) {
            if (end == 0) {
                return;
            }
            UChar32 c = 0;
            U8_PREV(bytes, 0, end, c);
            if (c < 0 || !u_isdigit(c)) {
                return;
            }
        }
        if (end == 0 || text[static_cast<std::size_t>(end) - 1] != '-') {
            return;
        }
        --end;
    }
    text.resize(static_cast<std::size_t>(end));
}

UChar32 firstCodePoint(std::string_view text)
{
    if (text.empty()) {
        return -1;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int32_t offset = 0;
    UChar32 c = 0;
    U8_NEXT(bytes, offset, static_cast<int32_t>(text.size()), c);
    return c;
}

bool startsWithNumeric(std::string_view part)
{
    const UChar32 c = firstCodePoint(part);
    return c >= 0 && u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

std::string capitalized(std::string_view part)
{
    const auto first = static_cast<unsigned char>(part.front());
    if (first < 0x80) {
        std::string out(part);
        if (first >= 'a' && first <= 'z') {
            out[0] = static_cast<char>(first - 'a' + 'A');
        }
        return out;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(part.data());
    int32_t length = 0;
    UChar32 c = 0;
    U8_NEXT(bytes, length, static_cast<int32_t>(part.size()), c);
    if (c < 0) {
        return std::string(part);
    }
    icu::UnicodeString head(c);
    return utf8(head.toUpper(icu::Locale::getRoot())) + std::string(part.substr(static_cast<std::size_t>(length)));
}

} // namespace

std::string money(double amount, bool compact)
{
    const double magnitude = std::fabs(amount);
    if (compact && std::isfinite(amount) && magnitude >= 1000) {
        if (magnitude >= 10'000'000) {
            return "$" + fixed(amount / 1'000'000, 0) + "M";
        }
        if (magnitude >= 1'000'000) {
            return "$" + fixed(amount / 1'000'000, 1) + "M";
        }
        if (magnitude >= 10'000) {
            return "$" + fixed(amount / 1'000, 0) + "K";
        }
        return "$" + fixed(amount / 1'000, 1) + "K";
    }
    return "$" + plainDollars(amount);
}

std::string tokens(std::uint64_t count)
{
    const auto value = static_cast<double>(count);
    if (count >= 9'995'000'000) {
        return fixed(value / 1e9, 1) + "B";
    }
    if (count >= 999'950'000) {
        return fixed(value / 1e9, 2) + "B";
    }
    if (count >= 9'995'000) {
        return fixed(value / 1e6, 1) + "M";
    }
    if (count >= 999'950) {
        return fixed(value / 1e6, 2) + "M";
    }
    if (count >= 1'000) {
        return fixed(value / 1e3, 1) + "K";
    }
    return std::to_string(count);
}

std::string percentage(double fraction, int digits)
{
    return fixed(fraction * 100, digits == 0 ? 0 : 1) + "%";
}

std::string bytes(std::uint64_t count)
{
    // The count is a signed 64-bit value for the formatter; larger counts are clamped.
    const std::int64_t signedCount =
        count > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(count);
    if (signedCount == 0) {
        return "Zero KB";
    }
    // Kilobytes below 1 MB, else megabytes (never a larger unit); no decimals for KB, up to one for MB.
    const bool megabytes = signedCount >= 1'000'000;
    const double value = static_cast<double>(signedCount) / (megabytes ? 1e6 : 1e3);
    UErrorCode status = U_ZERO_ERROR;
    const auto* format = numberFormatter(megabytes ? 1 : 0);
    const icu::UnicodeString text =
        format ? format->formatDouble(value, status).toString(status) : icu::UnicodeString();
    const std::string number = U_FAILURE(status) || text.isEmpty() ? fixed(value, megabytes ? 1 : 0) : utf8(text);
    return number + (megabytes ? " MB" : " KB");
}

std::string withPattern(Date date, std::string_view pattern)
{
    const auto text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size())));
    return formatWithPattern(text, icu::Locale::getDefault(), date);
}

std::string withTemplate(Date date, std::string_view skeleton)
{
    return formatFromSkeleton(std::string(skeleton), date);
}

std::string integer(std::int64_t value)
{
    UErrorCode status = U_ZERO_ERROR;
    const auto* format = numberFormatter(0);
    const icu::UnicodeString text = format ? format->formatInt(value, status).toString(status) : icu::UnicodeString();
    if (U_FAILURE(status) || text.isEmpty()) {
        return std::to_string(value);
    }
    return utf8(text);
}

std::string dateRange(Date start, Date end)
{
    const icu::Locale& locale = icu::Locale::getDefault();
    auto* format = keptFormatter<icu::DateIntervalFormat>(dateKey(locale, "interval yMMMd"), [&](UErrorCode& status) {
        return std::unique_ptr<icu::DateIntervalFormat>(
            icu::DateIntervalFormat::createInstance(icu::UnicodeString("yMMMd", -1, US_INV), locale, status));
    });
    UErrorCode status = U_ZERO_ERROR;
    if (format) {
        const icu::DateInterval interval(icuDate(start), icuDate(end));
        icu::UnicodeString out;
        icu::FieldPosition position;
        format->format(&interval, out, position, status);
        if (U_SUCCESS(status)) {
            return utf8(out);
        }
    }
    return dayKey(start) + " \u2013 " + dayKey(end);
}

std::string modelDisplayName(std::string_view model)
{
    if (model.starts_with("Other (")) {
        return std::string(model);
    }
    std::string name = removingAll(lowercased(model), "-latest");
    removeDigitSuffix(name, {8});
    removeDigitSuffix(name, {4, 2, 2});

    std::vector<std::string_view> parts;
    const std::string_view whole(name);
    std::size_t from = 0;
    while (from <= whole.size()) {
        const std::size_t dash = std::min(whole.find('-', from), whole.size());
        if (dash > from) {
            parts.push_back(whole.substr(from, dash - from));
        }
        from = dash + 1;
    }

    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!out.empty()) {
            out.push_back(' ');
        }
        if (parts[i] == "gpt") {
            if (i + 1 < parts.size() && startsWithNumeric(parts[i + 1])) {
                out += "GPT-";
                out += parts[++i];
            } else {
                out += "GPT";
            }
        } else if (startsWithNumeric(parts[i])) {
            out += parts[i];
        } else {
            out += capitalized(parts[i]);
        }
    }
    return out;
}

std::string resetPhrase(std::optional<Date> reset, Date now)
{
    if (!reset) {
        return "refills continuously";
    }
    const double ahead = reset->secondsSince(now);
    if (!(ahead > 0)) {
        return "any moment";
    }
    if (ahead < 79'200) {
        return formatFromSkeleton("jmm", *reset);
    }
    if (ahead < 561'600) {
        const auto days = static_cast<int>(std::round(ahead / 86'400));
        return formatFromSkeleton("EEEjmm", *reset) + " \u00B7 " + std::to_string(days) + "d";
    }
    return formatFromSkeleton("MMMd", *reset);
}

std::string leftText(double fromUsed)
{
    if (!std::isfinite(fromUsed)) {
        return "\u2014 left";
    }
    return fixed(100 - std::round(fromUsed), 0) + "% left";
}

std::string agePhrase(Date reading, Date now)
{
    const double age = std::min(now.secondsSince(reading), 2 * dateLimitSeconds);
    if (!(age >= 90)) {
        return "just now";
    }
    if (age < 3'600) {
        return std::to_string(static_cast<std::int64_t>(age / 60)) + " min ago";
    }
    if (age < 172'800) {
        return std::to_string(static_cast<std::int64_t>(age / 3'600)) + " hr ago";
    }
    return std::to_string(static_cast<std::int64_t>(age / 86'400)) + " days ago";
}

} // namespace tarnwick::analytics::TarnwickFormat
