#pragma once

// The display texts of money, token counts and percentages as a screen reader should say them:
// "$1.2K" reads "1.2 thousand dollars", "2.41M" with its unit "2.41 million tokens", "18.5%"
// "18.5 percent". Texts that are no figure come back as they are.
#include <cstdint>
#include <string>
#include <initializer_list>
#include <string_view>

namespace tarnwick::analytics::SpokenFigures {

// A figure shown by TarnwickFormat (money, tokens or percentage) in words.
std::string figure(std::string_view shown);
// TarnwickFormat::tokens of the count in words, followed by " tokens" (" token" for one).
std::string tokens(std::uint64_t count);
// TarnwickFormat::money in words.
std::string money(double amount, bool compact = false);
// The parts joined with ", ", empty ones left out: one row read as one sentence.
std::string joined(std::initializer_list<std::string_view> parts);

} // namespace tarnwick::analytics::SpokenFigures
