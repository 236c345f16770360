#pragma once

// The few ICU functions the program needs, loaded the first time one is used: a history scan
// that finds nothing new compares and lower-cases nothing, and then starts without loading ICU.
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>

namespace tarnwick::platform {

struct IcuLibrary
{
    decltype(&::ucol_open) openCollator;
    decltype(&::ucol_setAttribute) setCollatorAttribute;
    decltype(&::ucol_strcollUTF8) collateUTF8;
    decltype(&::u_strFromUTF8WithSub) fromUTF8;
    decltype(&::u_strToUTF8WithSub) toUTF8;
    decltype(&::u_strToLower) toLower;
    decltype(&::u_totitle) toTitle;
    decltype(&::u_isdigit) isDigit;

    // Loaded once per process; none when the ICU libraries the program was built with are missing.
    static const IcuLibrary* get();
};

} // namespace tarnwick::platform
