#include "companion/UriReference.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace tarnwick::companion {
namespace {

bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isUnreserved(char c)
{
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isSubDelimiter(char c)
{
    return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}

// True when every character of `text` is unreserved, a sub-delimiter, one of `extra`, or part of
// a complete percent escape.
bool isEncodedText(std::string_view text, std::string_view extra)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size() || hexValue(text[i + 1]) < 0 || hexValue(text[i + 2]) < 0)
                return false;
            i += 2;
            continue;
        }
        if (!isUnreserved(c) && !isSubDelimiter(c) && extra.find(c) == std::string_view::npos)
            return false;
    }
    return true;
}

bool isScheme(std::string_view text)
{
    if (text.empty() || !isAlpha(text.front()))
        return false;
    for (const char c : text) {
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

bool isIPv6Address(std::string_view text)
{
    if (text.empty() || text.size() > INET6_ADDRSTRLEN)
        return false;
    char buffer[INET6_ADDRSTRLEN + 1];
    text.copy(buffer, text.size());
    buffer[text.size()] = '\0';
    in6_addr address;
    return ::inet_pton(AF_INET6, buffer, &address) == 1;
}

// "v" 1*HEXDIG "." 1*( unreserved / sub-delims / ":" )
bool isFutureAddress(std::string_view text)
{
    if (text.size() < 4 || (text[0] != 'v' && text[0] != 'V'))
        return false;
    const auto dot = text.find('.', 1);
    if (dot == std::string_view::npos || dot == 1 || dot + 1 == text.size())
        return false;
    for (std::size_t i = 1; i < dot; ++i) {
        if (hexValue(text[i]) < 0)
            return false;
    }
    for (const char c : text.substr(dot + 1)) {
        if (!isUnreserved(c) && !isSubDelimiter(c) && c != ':')
            return false;
    }
    return true;
}

bool isAuthority(std::string_view text)
{
    if (const auto at = text.find('@'); at != std::string_view::npos) {
        if (!isEncodedText(text.substr(0, at), ":"))
            return false;
        text.remove_prefix(at + 1);
    }
    std::string_view port;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string_view::npos)
            return false;
        const auto literal = text.substr(1, close - 1);
        if (!isIPv6Address(literal) && !isFutureAddress(literal))
            return false;
        const auto rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return false;
            port = rest.substr(1);
        }
    } else {
        const auto colon = text.find(':');
        if (colon != std::string_view::npos) {
            port = text.substr(colon + 1);
            text = text.substr(0, colon);
        }
        if (!isEncodedText(text, ""))
            return false;
    }
    for (const char c : port) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

std::string percentDecoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

} // namespace

std::optional<UriReference> parseUriReference(std::string_view text)
{
    std::optional<std::string_view> fragment;
    if (const auto hash = text.find('#'); hash != std::string_view::npos) {
        fragment = text.substr(hash + 1);
        text = text.substr(0, hash);
    }
    std::optional<std::string_view> query;
    if (const auto question = text.find('?'); question != std::string_view::npos) {
        query = text.substr(question + 1);
        text = text.substr(0, question);
    }
    if ((fragment && !isEncodedText(*fragment, ":@/?")) || (query && !isEncodedText(*query, ":@/?")))
        return std::nullopt;

    // A ":" before the first "/" ends a scheme; in a relative reference it may not appear there.
    const auto colon = text.find(':');
    if (colon != std::string_view::npos && colon < text.find('/')) {
        if (!isScheme(text.substr(0, colon)))
            return std::nullopt;
        text.remove_prefix(colon + 1);
    }
    if (text.starts_with("//")) {
        text.remove_prefix(2);
        const auto slash = text.find('/');
        if (!isAuthority(text.substr(0, slash)))
            return std::nullopt;
        text = slash == std::string_view::npos ? std::string_view() : text.substr(slash);
    }
    if (!isEncodedText(text, ":@/"))
        return std::nullopt;

    UriReference reference;
    reference.path = percentDecoded(text);
    if (query)
        reference.query = std::string(*query);
    return reference;
}

std::optional<std::string> firstQueryValue(std::string_view query, std::string_view name)
{
    while (true) {
        const auto ampersand = query.find('&');
        const auto item = query.substr(0, ampersand);
        const auto equals = item.find('=');
        if (percentDecoded(item.substr(0, equals)) == name) {
            if (equals == std::string_view::npos)
                return std::nullopt;
            return percentDecoded(item.substr(equals + 1));
        }
        if (ampersand == std::string_view::npos)
            return std::nullopt;
        query.remove_prefix(ampersand + 1);
    }
}

} // namespace tarnwick::companion
