#pragma once

// The toolkit queues some requests to the window system (a window's opacity, its shape) and sends
// them when it next handles an event from it: a change made on a timer while nothing else happens
// can wait there until the pointer moves. This sends what is queued now. Nothing off X11. Main
// thread.
namespace tarnwick::platform {

void sendQueuedWindowRequests();

} // namespace tarnwick::platform
