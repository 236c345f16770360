#include "platform/core/FreeMemory.h"

#include <cstdlib>
#include <malloc.h>

namespace tarnwick::platform {

void returnFreeMemory()
{
    // Trims every arena, not only the main one, and returns whole free pages inside them too.
    ::malloc_trim(0);
}

void limitHeap()
{
    if (std::getenv("MALLOC_ARENA_MAX") == nullptr)
        ::mallopt(M_ARENA_MAX, 2);
    if (std::getenv("MALLOC_MMAP_THRESHOLD_") == nullptr)
        ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

} // namespace tarnwick::platform
