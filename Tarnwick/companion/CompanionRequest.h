#pragma once

// What a companion asked for, read from its request head (the bytes before the empty line).
// Only the request line counts: "GET", a target, and anything after it is not looked at.
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::companion {

struct CompanionRequest
{
    enum class Route
    {
        ping,       // GET with the path "/ping", any query
        snapshot,   // GET with the path "/snapshot"
        notFound,   // GET with any other path
        badRequest, // another method, fewer than two pieces, or a target that is no URI reference
    };

    Route route = Route::badRequest;
    // For a snapshot: the percent-decoded value of the first query item named "token"; absent
    // without a query, without such an item, or when that item has no "=".
    std::optional<std::string> token;

    bool operator==(const CompanionRequest&) const = default;

    // Never fails: any bytes give one of the routes.
    static CompanionRequest parse(std::string_view head);
};

} // namespace tarnwick::companion
