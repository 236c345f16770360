// Drives the companion exchange's request framing and routing with arbitrary bytes, cut into
// reads the way the listener cuts them, and checks what must hold for every input.
#include "companion/CompanionRequest.h"
#include "companion/CompanionRequestHead.h"
#include "companion/CompanionResponse.h"
#include "companion/UriReference.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using tarnwick::companion::CompanionRequest;
using tarnwick::companion::CompanionRequestHead;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

std::string_view replyBody(std::string_view reply)
{
    const auto end = reply.find("\r\n\r\n");
    check(end != std::string_view::npos);
    return reply.substr(end + 4);
}

void checkRoute(const CompanionRequest& request, std::string_view head)
{
    check(request.route == CompanionRequest::Route::snapshot || !request.token);
    if (request.route != CompanionRequest::Route::badRequest) {
        // Only a GET with a target gets past the request line.
        check(head.substr(0, head.find("\r\n")).find("GET") != std::string_view::npos);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte says how the peer's bytes arrive: reads of 1 to 256 bytes.
    const std::size_t chunk = std::size_t{data[0]} + 1;
    std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string_view whole = input;

    std::string buffer;
    CompanionRequestHead head;
    while (!input.empty()) {
        const std::size_t wanted = std::min(CompanionRequestHead::nextReadSize(buffer.size()), chunk);
        check(wanted > 0);
        const auto piece = input.substr(0, wanted);
        input.remove_prefix(piece.size());
        const std::size_t searched = buffer.size();
        buffer.append(piece);
        check(buffer.size() <= CompanionRequestHead::maximumSize + 1);
        head = CompanionRequestHead::find(buffer, searched);
        if (head.status != CompanionRequestHead::Status::incomplete)
            break;
    }

    // However the bytes arrived, the framing is that of the whole input at once.
    const auto atOnce = CompanionRequestHead::find(whole.substr(0, CompanionRequestHead::maximumSize + 1));
    check(atOnce.status == head.status);
    if (head.status == CompanionRequestHead::Status::complete) {
        check(atOnce.length == head.length);
        check(head.length + 4 <= CompanionRequestHead::maximumSize);
        check(buffer.compare(head.length, 4, "\r\n\r\n") == 0);
        check(buffer.find("\r\n\r\n") == head.length);

        const auto requestHead = std::string_view(buffer).substr(0, head.length);
        const auto request = CompanionRequest::parse(requestHead);
        checkRoute(request, requestHead);
        if (request.token) {
            // A reply with any body is framed with that body's exact length.
            const auto reply = tarnwick::companion::CompanionResponse::compose(
                tarnwick::companion::CompanionResponse::ok, *request.token);
            check(replyBody(reply) == *request.token);
            check(reply.find("\r\nContent-Length: " + std::to_string(request.token->size()) + "\r\n") !=
                  std::string::npos);
        }
    }

    // The router and the URI parser on their own, with inputs of any length.
    checkRoute(CompanionRequest::parse(whole), whole);
    if (const auto reference = tarnwick::companion::parseUriReference(whole)) {
        check(reference->path.size() <= whole.size());
        if (reference->query)
            (void)tarnwick::companion::firstQueryValue(*reference->query, "token");
    }
    return 0;
}
