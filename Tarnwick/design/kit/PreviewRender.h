#pragma once

// True only on the views the preview renderer draws offscreen; panes then lay out without scrolling.
namespace tarnwick::design {

struct IsPreviewRenderKey
{
    using Value = bool;
    static Value defaultValue() { return false; }
};

} // namespace tarnwick::design
