#include "companion/CompanionRequestHead.h"

#include <algorithm>

namespace tarnwick::companion {

CompanionRequestHead CompanionRequestHead::find(std::string_view received, std::size_t searched)
{
    const auto window = received.substr(0, maximumSize);
    // The terminator may straddle the part already searched.
    const std::size_t from = searched > 3 ? std::min(searched - 3, window.size()) : 0;
    if (const auto end = window.find("\r\n\r\n", from); end != std::string_view::npos)
        return {Status::complete, end};
    if (received.size() > maximumSize)
        return {Status::tooLarge, 0};
    return {Status::incomplete, 0};
}

std::size_t CompanionRequestHead::nextReadSize(std::size_t received)
{
    if (received > maximumSize)
        return 0;
    return std::min(readSize, maximumSize + 1 - received);
}

} // namespace tarnwick::companion
