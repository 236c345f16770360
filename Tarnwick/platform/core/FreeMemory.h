#pragma once

// Keeps the heap of a long-running process small. The allocator keeps what a burst of work (a
// scan's index, its readers' buffers, a closed window's drawing) freed, in every thread's arena;
// a resting process should not.
namespace tarnwick::platform {

// Gives the heap's free pages back to the system.
void returnFreeMemory();

// Caps the allocator's arenas at two; call before the process starts a thread. Uncapped, glibc
// opens up to eight arenas a core as threads come and go (a scan's readers, the fetches), and
// each keeps its own free pages and fragments between bursts, so that a tray after a day holds
// several times its live heap. The second arena spares the worker threads most waits on the main
// thread's lock. MALLOC_ARENA_MAX in the environment, when set, decides instead.
void limitHeapArenas();

} // namespace tarnwick::platform
