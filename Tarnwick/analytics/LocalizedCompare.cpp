#include "analytics/LocalizedCompare.h"

#include "platform/text/IcuLibrary.h"

#include <cstddef>

namespace tarnwick::analytics {
namespace {

using platform::IcuLibrary;

// Built once and never changed afterwards: ICU allows concurrent comparisons with one collator,
// so every thread uses the same instance. It lives as long as the process.
const UCollator* standardCollator(const IcuLibrary& icu)
{
    static const UCollator* const collator = [&icu]() -> const UCollator* {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* made = icu.openCollator("", &status); // the root rules
        if (U_FAILURE(status) || made == nullptr)
            return nullptr;
        icu.setCollatorAttribute(made, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
        icu.setCollatorAttribute(made, UCOL_STRENGTH, UCOL_SECONDARY, &status); // case is a tertiary difference
        return U_SUCCESS(status) ? made : nullptr;
    }();
    return collator;
}

} // namespace

bool localizedStandardLess(std::string_view a, std::string_view b)
{
    constexpr std::size_t maxLength = 0x7fffffff; // ICU takes 32-bit lengths
    const IcuLibrary* icu = IcuLibrary::get();
    const UCollator* collator = icu != nullptr ? standardCollator(*icu) : nullptr;
    if (collator != nullptr && a.size() <= maxLength && b.size() <= maxLength) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult result = icu->collateUTF8(collator, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                                         static_cast<int32_t>(b.size()), &status);
        if (U_SUCCESS(status))
            return result == UCOL_LESS;
    }
    return a < b; // no collation data: plain text order rather than no order
}

} // namespace tarnwick::analytics
