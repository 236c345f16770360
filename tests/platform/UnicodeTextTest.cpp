#include "platform/text/UnicodeText.h"

#include <gtest/gtest.h>

namespace tarnwick::platform {
namespace {

TEST(UnicodeText, lowercased)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Weekly", "weekly"},
        {"Ünlimited · week", "ünlimited · week"},
        {"ΣΟΦΙΑ ΚΑΙ ΛΟΓΟΣ", "σοφια και λογος"}, // a final sigma where a word ends
        {"\u212Aelvin", "kelvin"},              // the Kelvin sign folds to "k"
        {"İ", "i\u0307"},                       // full mapping: one character becomes two
        {"bad \xff byte", "bad \uFFFD byte"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(lowercased(text), expected) << text;
}

TEST(UnicodeText, capitalizedWords)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"team plan", "Team Plan"},
        {"OAUTH apps", "Oauth Apps"},
        {"GPT-4O\tmini\nHIGH", "Gpt-4o\tMini\nHigh"},
        {"ÜBER élite", "Über Élite"},
        {"ǆungla", "ǅungla"}, // title case, not upper case
        {"ΔΕΛΤΑ  ομάδα", "Δελτα  Ομάδα"},
        {"\xff\xfe x", "\uFFFD\uFFFD X"},
        {"  ", "  "},
        {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(capitalizedWords(text), expected) << text;
}

} // namespace
} // namespace tarnwick::platform
