#pragma once

// Keeps the heap of a long-running process small. The allocator keeps what a burst of work (a
// scan's index, its readers' buffers, a closed window's drawing) freed, in every thread's arena;
// a resting process should not.
namespace tarnwick::platform {

// Gives the heap's free pages back to the system.
void returnFreeMemory();

// Sets the allocator up for a process that runs all day; call before it starts a thread.
// - At most two arenas. Uncapped, glibc opens up to eight a core as threads come and go (a scan's
//   readers, the fetches), each keeping its own free pages and fragments between bursts, so that
//   a tray after a day holds several times its live heap. The second arena spares the worker
//   threads most waits on the main thread's lock.
// - Blocks of 128 KiB and more always mapped on their own. By default the threshold rises to the
//   largest such block freed so far (a window's image, a scan's buffer), after which blocks that
//   large come from the heap, where a small block allocated after one keeps its pages resident.
// MALLOC_ARENA_MAX and MALLOC_MMAP_THRESHOLD_ in the environment, when set, decide instead.
void limitHeap();

// While a window is open (`keep`), large blocks come from the heap and what is freed stays there:
// the window's images, made again at every resize step and cross-fade frame, then reuse the same
// pages instead of each being mapped, faulted in page by page and unmapped. Back to limitHeap's
// setting when it closes; returnFreeMemory() then gives the pages back. Nothing changes when
// MALLOC_MMAP_THRESHOLD_ is set in the environment.
void keepLargeBlocks(bool keep);

} // namespace tarnwick::platform
