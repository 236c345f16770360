#pragma once

// Tells whether a file may have changed, without reading it, so that a timer that re-reads it can
// skip a file that is as it was (or still missing).
namespace tarnwick::platform {

class FileWatch
{
public:
    virtual ~FileWatch() = default;

    // Whether the file may differ from what it was when this last returned true: true at the first
    // call, after any change to the file (its creation, removal or a write) or to the folders on
    // its way, and whenever the watch cannot tell. Never blocks. Call from one thread.
    virtual bool takeChange() = 0;
};

} // namespace tarnwick::platform
