#pragma once

// Gives the heap's free pages back to the system. The allocator keeps what a burst of work (a
// scan's index, its readers' buffers, a closed window's drawing) freed, in every thread's arena;
// a resting process should not.
namespace tarnwick::platform {

void returnFreeMemory();

} // namespace tarnwick::platform
