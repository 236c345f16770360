#pragma once

// Requests to the window system the toolkit does not make itself. Nothing off X11. Main thread.
#include <cstdint>

namespace tarnwick::platform {

// The toolkit queues some requests (a window's opacity, its shape) and sends them when it next
// handles an event from the window system: a change made on a timer while nothing else happens
// can wait there until the pointer moves. This sends what is queued now.
void sendQueuedWindowRequests();

// Where the X server keeps what a window shows when its size changes, until the program paints
// again: against its top edge (the toolkit's choice) or against its bottom edge.
void keepContentOnResize(std::uintptr_t window, bool againstBottom);

} // namespace tarnwick::platform
