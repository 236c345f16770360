#include "platform/text/IcuLibrary.h"

#include <dlfcn.h>
#include <optional>
#include <unicode/uvernum.h>

// ICU's C functions carry its version in their names (ucol_open is ucol_open_72): the macros
// give the name this program was built against.
#define TARNWICK_ICU_SYMBOL(name) TARNWICK_ICU_STRING(name)
#define TARNWICK_ICU_STRING(name) #name

namespace tarnwick::platform {
namespace {

template <class Function> bool resolve(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

std::optional<IcuLibrary> load()
{
    // The i18n library brings the common one with it, and symbols are looked up in both.
    void* library = ::dlopen("libicui18n.so." U_ICU_VERSION_SHORT, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return std::nullopt;
    IcuLibrary icu{};
    if (!resolve(library, TARNWICK_ICU_SYMBOL(ucol_open), icu.openCollator) ||
        !resolve(library, TARNWICK_ICU_SYMBOL(ucol_setAttribute), icu.setCollatorAttribute) ||
        !resolve(library, TARNWICK_ICU_SYMBOL(ucol_strcollUTF8), icu.collateUTF8) ||
        !resolve(library, TARNWICK_ICU_SYMBOL(u_strFromUTF8WithSub), icu.fromUTF8) ||
        !resolve(library, TARNWICK_ICU_SYMBOL(u_strToUTF8WithSub), icu.toUTF8) ||
        !resolve(library, TARNWICK_ICU_SYMBOL(u_strToLower), icu.toLower) ||
        !resolve(library, TARNWICK_ICU_SYMBOL(u_totitle), icu.toTitle) ||
        !resolve(library, TARNWICK_ICU_SYMBOL(u_isdigit), icu.isDigit))
        return std::nullopt;
    return icu;
}

} // namespace

const IcuLibrary* IcuLibrary::get()
{
    static const std::optional<IcuLibrary> library = load();
    return library ? &*library : nullptr;
}

} // namespace tarnwick::platform
