#pragma once

// Memory for large images in huge pages. A new image's pages fault in one at a time as it is
// first filled; on a virtual machine each fault costs 10-16 µs, so a window-sized layer costs
// several milliseconds before anything is drawn. Backed by 2 MiB pages it faults a couple of
// times instead.
#include <cstddef>

namespace tarnwick::platform {

// A block of at least `bytes`, aligned to huge pages and advised to be backed by them; null when
// the block would be smaller than one huge page or the kernel offers them only never. Goes back
// to the system with freeHugePageBlock(), not free().
void* allocateHugePageBlock(std::size_t bytes);
void freeHugePageBlock(void* block, std::size_t bytes);

} // namespace tarnwick::platform
