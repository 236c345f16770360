#include "companion/CompanionRequest.h"

#include "companion/UriReference.h"

namespace tarnwick::companion {
namespace {

// The next piece of `line` between spaces; runs of spaces count as one separator.
std::string_view nextPiece(std::string_view& line)
{
    const auto start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        line = {};
        return {};
    }
    line.remove_prefix(start);
    const auto end = line.find(' ');
    const auto piece = line.substr(0, end);
    line.remove_prefix(piece.size());
    return piece;
}

} // namespace

CompanionRequest CompanionRequest::parse(std::string_view head)
{
    std::string_view line = head.substr(0, head.find("\r\n"));
    const auto method = nextPiece(line);
    const auto target = nextPiece(line);
    if (method != "GET" || target.empty())
        return {};
    const auto reference = parseUriReference(target);
    if (!reference)
        return {};
    if (reference->path == "/ping")
        return {Route::ping, std::nullopt};
    if (reference->path != "/snapshot")
        return {Route::notFound, std::nullopt};
    CompanionRequest request{Route::snapshot, std::nullopt};
    if (reference->query)
        request.token = firstQueryValue(*reference->query, "token");
    return request;
}

} // namespace tarnwick::companion
