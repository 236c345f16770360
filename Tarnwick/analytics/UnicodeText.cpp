#include "analytics/UnicodeText.h"

#include "analytics/IcuLibrary.h"
#include "platform/core/AsciiText.h"

#include <algorithm>
#include <cstdint>

namespace tarnwick::analytics {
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
        return platform::asciiLowercased(text);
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
    return converted ? out : platform::asciiLowercased(text);
}

bool isDecimalDigit(char32_t codePoint)
{
    if (codePoint < 0x80)
        return codePoint >= '0' && codePoint <= '9';
    const IcuLibrary* icu = IcuLibrary::get();
    return icu != nullptr && icu->isDigit(static_cast<UChar32>(codePoint));
}

} // namespace tarnwick::analytics
