#include "design/ColorText.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace tarnwick::design {
namespace {

// UTF-8 forms of tab and the Zs characters.
constexpr std::string_view horizontalSpaces[] = {
    " ",      "\t",     "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004",
    "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u202F", "\u205F", "\u3000",
};
constexpr std::string_view lineEnds[] = {"\n", "\v", "\f", "\r", "\u0085", "\u2028", "\u2029"};

template <std::size_t N> std::size_t leadingMatch(std::string_view text, const std::string_view (&set)[N])
{
    for (const auto s : set)
        if (text.starts_with(s))
            return s.size();
    return 0;
}

template <std::size_t N> std::size_t trailingMatch(std::string_view text, const std::string_view (&set)[N])
{
    for (const auto s : set)
        if (text.ends_with(s))
            return s.size();
    return 0;
}

std::string_view trim(std::string_view text, bool lineEndsToo)
{
    for (;;) {
        std::size_t n = leadingMatch(text, horizontalSpaces);
        if (n == 0 && lineEndsToo)
            n = leadingMatch(text, lineEnds);
        if (n == 0)
            break;
        text.remove_prefix(n);
    }
    for (;;) {
        std::size_t n = trailingMatch(text, horizontalSpaces);
        if (n == 0 && lineEndsToo)
            n = trailingMatch(text, lineEnds);
        if (n == 0)
            break;
        text.remove_suffix(n);
    }
    return text;
}

locale_t cLocale()
{
    static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

} // namespace

std::string_view trimHorizontalSpace(std::string_view text)
{
    return trim(text, false);
}

std::string_view trimSpaceAndLineEnds(std::string_view text)
{
    return trim(text, true);
}

std::string asciiLowercase(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; });
    return result;
}

std::optional<double> readNumber(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    switch (text.front()) {
    case ' ':
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case '\0':
        return std::nullopt;
    default:
        break;
    }
    const locale_t locale = cLocale();
    if (locale == locale_t{})
        return std::nullopt;
    const std::string copy(text); // strtod needs the terminating NUL; an inner NUL stops it early
    char* end = nullptr;
    const double value = ::strtod_l(copy.c_str(), &end, locale);
    if (end != copy.c_str() + copy.size())
        return std::nullopt;
    return value;
}

} // namespace tarnwick::design
