#pragma once

// The kit's symbol names by role, so code names icons as `SednikIcon::chevronDown` rather than by
// the symbol's own name. Drawn with SednikIconView (or ui::symbol).
#include <string_view>

namespace tarnwick::design {

struct SednikIcon
{
    SednikIcon() = delete;

    static constexpr std::string_view chevronDown = "chevron.down";
    static constexpr std::string_view chevronUp = "chevron.up";
    static constexpr std::string_view chevronLeft = "chevron.left";
    static constexpr std::string_view chevronRight = "chevron.right";
    static constexpr std::string_view chevronsUpDown = "chevron.up.chevron.down";
    static constexpr std::string_view check = "checkmark";
    static constexpr std::string_view checkCircle = "checkmark.circle";
    static constexpr std::string_view xMark = "xmark";
    static constexpr std::string_view xCircle = "xmark.circle";
    static constexpr std::string_view circle = "circle";
    static constexpr std::string_view circleFilled = "circle.fill";
    static constexpr std::string_view clock = "clock";
    static constexpr std::string_view brain = "brain";
    static constexpr std::string_view wrench = "wrench.adjustable";
    static constexpr std::string_view search = "magnifyingglass";
    static constexpr std::string_view copy = "doc.on.doc";
    static constexpr std::string_view book = "book";
    static constexpr std::string_view arrowDown = "arrow.down";
    static constexpr std::string_view arrowUp = "arrow.up";
    static constexpr std::string_view arrowUpRight = "arrow.up.right";
    static constexpr std::string_view paperclip = "paperclip";
    static constexpr std::string_view globe = "globe";
    static constexpr std::string_view refresh = "arrow.clockwise";
    static constexpr std::string_view externalLink = "arrow.up.forward.app";
    static constexpr std::string_view sparkles = "sparkles";
    static constexpr std::string_view send = "arrow.up";
    static constexpr std::string_view square = "square.fill";
    static constexpr std::string_view microphone = "mic";
    static constexpr std::string_view plus = "plus";
    static constexpr std::string_view image = "photo";
    static constexpr std::string_view file = "doc";
    static constexpr std::string_view lightbulb = "lightbulb";
    static constexpr std::string_view dotsHorizontal = "ellipsis";
    static constexpr std::string_view trash = "trash";
    static constexpr std::string_view pencil = "pencil";
    static constexpr std::string_view play = "play.fill";
    static constexpr std::string_view pause = "pause.fill";
    static constexpr std::string_view thumbsUp = "hand.thumbsup";
    static constexpr std::string_view thumbsDown = "hand.thumbsdown";
    static constexpr std::string_view alertTriangle = "exclamationmark.triangle";
    static constexpr std::string_view info = "info.circle";
    static constexpr std::string_view listTodo = "checklist";
    static constexpr std::string_view gitBranch = "arrow.triangle.branch";
    static constexpr std::string_view database = "cylinder.split.1x2";
    static constexpr std::string_view cpu = "cpu";
    static constexpr std::string_view terminal = "terminal";
    static constexpr std::string_view folder = "folder";
    static constexpr std::string_view link = "link";
    static constexpr std::string_view shield = "checkmark.shield";
    static constexpr std::string_view audioWaveform = "waveform";
    static constexpr std::string_view settings2 = "slider.horizontal.3";
    static constexpr std::string_view screenShare = "rectangle.on.rectangle";
    static constexpr std::string_view camera = "camera";
    static constexpr std::string_view bookmark = "bookmark";
};

} // namespace tarnwick::design
