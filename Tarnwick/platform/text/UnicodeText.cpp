#include "platform/text/UnicodeText.h"

#include "platform/text/IcuLibrary.h"
#include "platform/core/AsciiText.h"

#include <algorithm>
#include <cstdint>
#include <unicode/utf16.h>

namespace tarnwick::platform {
namespace {

// Runs an ICU conversion into `out`, which is first tried at its present size and grown once when
// ICU reports the size it needs.
template <class Text, class Convert> bool convertInto(Text& out, const Convert& convert)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = convert(out.data(), static_cast<int32_t>(out.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(static_cast<std::size_t>(length));
        status = U_ZERO_ERROR;
        length = convert(out.data(), static_cast<int32_t>(out.size()), &status);
    }
    if (U_FAILURE(status))
        return false;
    out.resize(static_cast<std::size_t>(length));
    return true;
}

} // namespace

std::string lowercased(std::string_view text)
{
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const IcuLibrary* icu = ascii ? nullptr : IcuLibrary::get();
    constexpr std::size_t maxLength = 0x3fffffff; // ICU takes 32-bit lengths, and UTF-8 may grow
    if (icu == nullptr || text.size() > maxLength)
        return asciiLowercased(text);
    constexpr UChar32 replacement = 0xfffd;
    std::u16string wide(text.size(), u'\0');
    std::u16string lower(text.size(), u'\0');
    std::string out(text.size() * 3, '\0');
    const bool converted =
        convertInto(wide,
                    [&](UChar* to, int32_t capacity, UErrorCode* status) {
                        int32_t length = 0;
                        icu->fromUTF8(to, capacity, &length, text.data(), static_cast<int32_t>(text.size()),
                                      replacement, nullptr, status);
                        return length;
                    }) &&
        convertInto(lower,
                    [&](UChar* to, int32_t capacity, UErrorCode* status) {
                        return icu->toLower(to, capacity, wide.data(), static_cast<int32_t>(wide.size()), "", status);
                    }) &&
        convertInto(out, [&](char* to, int32_t capacity, UErrorCode* status) {
            int32_t length = 0;
            icu->toUTF8(to, capacity, &length, lower.data(), static_cast<int32_t>(lower.size()), replacement, nullptr,
                        status);
            return length;
        });
    return converted ? out : asciiLowercased(text);
}

std::string capitalizedWords(std::string_view text)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const IcuLibrary* icu = ascii ? nullptr : IcuLibrary::get();
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        if (isSpace(text[at])) {
            out.push_back(text[at++]);
            continue;
        }
        const std::size_t end = std::find_if(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), isSpace) -
                                text.begin();
        const std::string_view word = text.substr(at, end - at);
        at = end;
        // The first character is the first byte for ASCII, else a whole UTF-8 sequence.
        std::size_t first = 1;
        while (first < word.size() && (static_cast<unsigned char>(word[first]) & 0xC0) == 0x80)
            ++first;
        const std::string_view head = word.substr(0, first);
        const std::string rest = lowercased(word.substr(first));
        if (static_cast<unsigned char>(head.front()) < 0x80 || icu == nullptr) {
            const char c = head.front();
            out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
            out.append(head.substr(1));
            out.append(rest);
            continue;
        }
        // One code point (or U+FFFD for a broken sequence), title-cased by its simple mapping.
        constexpr UChar32 replacement = 0xfffd;
        UChar wide[2] = {};
        int32_t wideLength = 0;
        UErrorCode status = U_ZERO_ERROR;
        icu->fromUTF8(wide, 2, &wideLength, head.data(), static_cast<int32_t>(head.size()), replacement, nullptr,
                      &status);
        UChar32 codePoint = replacement;
        if (U_SUCCESS(status) && wideLength > 0) {
            std::int32_t index = 0;
            U16_NEXT(wide, index, wideLength, codePoint);
        }
        const UChar32 titled = icu->toTitle(codePoint);
        UChar titledWide[2] = {};
        std::int32_t titledLength = 0;
        U16_APPEND_UNSAFE(titledWide, titledLength, titled);
        char bytes[8] = {};
        int32_t byteLength = 0;
        status = U_ZERO_ERROR;
        icu->toUTF8(bytes, sizeof bytes, &byteLength, titledWide, titledLength, replacement, nullptr, &status);
        out.append(U_SUCCESS(status) ? std::string_view(bytes, static_cast<std::size_t>(byteLength)) : head);
        out.append(rest);
    }
    return out;
}

bool isDecimalDigit(char32_t codePoint)
{
    if (codePoint < 0x80)
        return codePoint >= '0' && codePoint <= '9';
    const IcuLibrary* icu = IcuLibrary::get();
    return icu != nullptr && icu->isDigit(static_cast<UChar32>(codePoint));
}

} // namespace tarnwick::platform
