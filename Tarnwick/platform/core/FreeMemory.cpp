#include "platform/core/FreeMemory.h"

#include <cstdlib>
#include <malloc.h>

namespace tarnwick::platform {

void returnFreeMemory()
{
    // Trims every arena, not only the main one, and returns whole free pages inside them too.
    ::malloc_trim(0);
}

void limitHeapArenas()
{
    if (std::getenv("MALLOC_ARENA_MAX") == nullptr)
        ::mallopt(M_ARENA_MAX, 2);
}

} // namespace tarnwick::platform
