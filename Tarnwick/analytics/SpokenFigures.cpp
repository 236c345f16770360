#include "analytics/SpokenFigures.h"

#include "analytics/TarnwickFormat.h"

namespace tarnwick::analytics::SpokenFigures {

std::string figure(std::string_view shown)
{
    std::string_view rest = shown;
    bool negative = false;
    bool dollars = false;
    if (rest.starts_with('-')) {
        negative = true;
        rest.remove_prefix(1);
    }
    if (rest.starts_with('$')) {
        dollars = true;
        rest.remove_prefix(1);
    }
    if (!negative && rest.starts_with('-')) {
        negative = true;
        rest.remove_prefix(1);
    }
    std::string_view unit;
    if (!rest.empty()) {
        switch (rest.back()) {
        case 'K': unit = " thousand"; break;
        case 'M': unit = " million"; break;
        case 'B': unit = " billion"; break;
        case '%': unit = " percent"; break;
        default: break;
        }
        if (!unit.empty())
            rest.remove_suffix(1);
    }
    const bool number = !rest.empty() && rest.find_first_not_of("0123456789.,") == std::string_view::npos;
    if (!number || (unit == " percent" && dollars))
        return std::string(shown);
    std::string spoken = negative ? "minus " : "";
    spoken.append(rest);
    spoken.append(unit);
    if (dollars)
        spoken += rest == "1" && unit.empty() ? " dollar" : " dollars";
    return spoken;
}

std::string tokens(std::uint64_t count)
{
    return figure(TarnwickFormat::tokens(count)) + (count == 1 ? " token" : " tokens");
}

std::string money(double amount, bool compact)
{
    return figure(TarnwickFormat::money(amount, compact));
}

std::string joined(std::initializer_list<std::string_view> parts)
{
    std::string out;
    for (const auto part : parts) {
        if (part.empty())
            continue;
        if (!out.empty())
            out += ", ";
        out.append(part);
    }
    return out;
}

} // namespace tarnwick::analytics::SpokenFigures
