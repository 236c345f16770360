#include "analytics/LocalizedCompare.h"

#include <cstddef>
#include <memory>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>

namespace tarnwick::analytics {
namespace {

// Built once and never changed afterwards: ICU allows concurrent use of a collator's const
// methods, so every thread compares with the same instance.
const icu::Collator* standardCollator()
{
    static const std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !made)
            return std::unique_ptr<icu::Collator>();
        made->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        made->setAttribute(UCOL_STRENGTH, UCOL_SECONDARY, status); // case is a tertiary difference
        if (U_FAILURE(status))
            return std::unique_ptr<icu::Collator>();
        return made;
    }();
    return collator.get();
}

} // namespace

bool localizedStandardLess(std::string_view a, std::string_view b)
{
    constexpr std::size_t maxLength = 0x7fffffff; // ICU takes 32-bit lengths
    const icu::Collator* collator = standardCollator();
    if (collator != nullptr && a.size() <= maxLength && b.size() <= maxLength) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult result =
            collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                  icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
        if (U_SUCCESS(status))
            return result == UCOL_LESS;
    }
    return a < b; // no collation data: plain text order rather than no order
}

} // namespace tarnwick::analytics
