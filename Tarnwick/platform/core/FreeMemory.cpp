#include "platform/core/FreeMemory.h"

#include <malloc.h>

namespace tarnwick::platform {

void returnFreeMemory()
{
    // Trims every arena, not only the main one, and returns whole free pages inside them too.
    ::malloc_trim(0);
}

} // namespace tarnwick::platform
