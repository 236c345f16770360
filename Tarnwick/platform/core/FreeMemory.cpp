#include "platform/core/FreeMemory.h"

#include <cstdlib>
#include <malloc.h>

namespace tarnwick::platform {

void returnFreeMemory()
{
    // Trims every arena, not only the main one, and returns whole free pages inside them too.
    ::malloc_trim(0);
}

namespace {

constexpr int restingMmapThreshold = 128 * 1024;
// glibc's own trim threshold for a fixed mmap threshold.
constexpr int restingTrimThreshold = 128 * 1024;
// glibc's largest: a window's backing store and its layers stay below it.
constexpr int openMmapThreshold = 32 * 1024 * 1024;
constexpr int openTrimThreshold = 64 * 1024 * 1024;

} // namespace

void limitHeap()
{
    if (std::getenv("MALLOC_ARENA_MAX") == nullptr)
        ::mallopt(M_ARENA_MAX, 2);
    if (std::getenv("MALLOC_MMAP_THRESHOLD_") == nullptr)
        ::mallopt(M_MMAP_THRESHOLD, restingMmapThreshold);
}

void keepLargeBlocks(bool keep)
{
    if (std::getenv("MALLOC_MMAP_THRESHOLD_") != nullptr)
        return;
    ::mallopt(M_MMAP_THRESHOLD, keep ? openMmapThreshold : restingMmapThreshold);
    ::mallopt(M_TRIM_THRESHOLD, keep ? openTrimThreshold : restingTrimThreshold);
}

} // namespace tarnwick::platform
