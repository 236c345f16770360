#pragma once

// A URI reference (RFC 3986: absolute such as "http://host/ping", or relative such as
// "/ping?x=1"), checked against the grammar and cut into the parts the companion exchange reads.
// Pure functions of their input, no allocation beyond the results.
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::companion {

struct UriReference
{
    std::string path;                 // percent-decoded
    std::optional<std::string> query; // as written, without the "?"; absent without a "?"

    bool operator==(const UriReference&) const = default;
};

// Nothing when `text` is not a URI reference: a character outside the grammar (spaces, controls,
// non-ASCII), a "%" without two hexadecimal digits, a bad scheme, authority, host or port, or a
// first path segment with ":" in a relative reference.
std::optional<UriReference> parseUriReference(std::string_view text);

// The value of the first item of `query` (items split at "&", name and value at the first "=")
// whose percent-decoded name is exactly `name`, percent-decoded; "+" stays a plus sign. Nothing
// when no item has that name or the first one has no "=". `query` must be a checked query.
std::optional<std::string> firstQueryValue(std::string_view query, std::string_view name);

} // namespace tarnwick::companion
