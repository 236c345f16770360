#include "ui/SymbolCatalog.h"

#include "design/ResourcesDirectory.h"

#include <array>
#include <utility>

namespace tarnwick::ui {
namespace {

// clang-format off
constexpr std::array<std::pair<std::string_view, std::string_view>, 75> table{{
    {"chevron.down", "regular/caret-down.svg"},
    {"chevron.up", "regular/caret-up.svg"},
    {"chevron.left", "regular/caret-left.svg"},
    {"chevron.right", "regular/caret-right.svg"},
    {"chevron.up.chevron.down", "regular/caret-up-down.svg"},
    {"checkmark", "regular/check.svg"},
    {"checkmark.circle", "regular/check-circle.svg"},
    {"xmark", "regular/x.svg"},
    {"xmark.circle", "regular/x-circle.svg"},
    {"circle", "regular/circle.svg"},
    {"circle.fill", "fill/circle-fill.svg"},
    {"clock", "regular/clock.svg"},
    {"brain", "regular/brain.svg"},
    {"wrench.adjustable", "regular/wrench.svg"},
    {"magnifyingglass", "regular/magnifying-glass.svg"},
    {"sparkle.magnifyingglass", "regular/magnifying-glass.svg"},
    {"doc.on.doc", "regular/copy.svg"},
    {"book", "regular/book.svg"},
    {"arrow.down", "regular/arrow-down.svg"},
    {"arrow.up", "regular/arrow-up.svg"},
    {"arrow.up.right", "regular/arrow-up-right.svg"},
    {"paperclip", "regular/paperclip.svg"},
    {"globe", "regular/globe.svg"},
    {"arrow.clockwise", "regular/arrow-clockwise.svg"},
    {"arrow.up.forward.app", "regular/arrow-square-out.svg"},
    {"sparkles", "regular/sparkle.svg"},
    {"square.fill", "fill/square-fill.svg"},
    {"mic", "regular/microphone.svg"},
    {"plus", "regular/plus.svg"},
    {"photo", "regular/image.svg"},
    {"doc", "regular/file.svg"},
    {"lightbulb", "regular/lightbulb.svg"},
    {"ellipsis", "regular/dots-three.svg"},
    {"trash", "regular/trash.svg"},
    {"pencil", "regular/pencil-simple.svg"},
    {"play.fill", "fill/play-fill.svg"},
    {"pause.fill", "fill/pause-fill.svg"},
    {"hand.thumbsup", "regular/thumbs-up.svg"},
    {"hand.thumbsdown", "regular/thumbs-down.svg"},
    {"exclamationmark.triangle", "regular/warning.svg"},
    {"info.circle", "regular/info.svg"},
    {"checklist", "regular/list-checks.svg"},
    {"arrow.triangle.branch", "regular/git-branch.svg"},
    {"cylinder.split.1x2", "regular/database.svg"},
    {"cpu", "regular/cpu.svg"},
    {"terminal", "regular/terminal-window.svg"},
    {"folder", "regular/folder.svg"},
    {"link", "regular/link.svg"},
    {"checkmark.shield", "regular/shield-check.svg"},
    {"waveform", "regular/waveform.svg"},
    {"slider.horizontal.3", "regular/sliders-horizontal.svg"},
    {"rectangle.on.rectangle", "regular/copy-simple.svg"},
    {"camera", "regular/camera.svg"},
    {"bookmark", "regular/bookmark-simple.svg"},
    {"asterisk", "bold/asterisk-bold.svg"},
    {"cursorarrow", "fill/cursor-fill.svg"},
    {"ellipsis.circle", "regular/dots-three-circle.svg"},
    {"exclamationmark.triangle.fill", "fill/warning-fill.svg"},
    {"rectangle.3.group", "regular/layout.svg"},
    {"rectangle.3.group.fill", "fill/layout-fill.svg"},
    {"flame", "regular/fire.svg"},
    {"flame.fill", "fill/fire-fill.svg"},
    {"cpu.fill", "fill/cpu-fill.svg"},
    {"clock.arrow.circlepath", "regular/clock-counter-clockwise.svg"},
    {"square.grid.2x2", "regular/squares-four.svg"},
    {"iphone", "regular/device-mobile.svg"},
    {"menubar.rectangle", "regular/app-window.svg"},
    {"paintbrush", "regular/paint-brush.svg"},
    {"gearshape", "regular/gear-six.svg"},
    {"arrow.triangle.2.circlepath", "regular/arrows-clockwise.svg"},
    {"tag", "regular/tag.svg"},
    {"checkmark.seal", "regular/seal-check.svg"},
    {"checkmark.seal.fill", "fill/seal-check-fill.svg"},
    {"questionmark.circle", "regular/question.svg"},
    {"doc.text.magnifyingglass", "regular/file-magnifying-glass.svg"},
}};
// clang-format on

} // namespace

std::optional<std::string_view> symbolFileName(std::string_view name)
{
    for (const auto& [symbol, file] : table)
        if (symbol == name)
            return file;
    return std::nullopt;
}

std::optional<std::filesystem::path> symbolFile(std::string_view name)
{
    // The vendored files do not come and go while the program runs: each is looked for once, not on
    // every build of a view that shows it.
    static const auto files = [] {
        std::array<std::optional<std::filesystem::path>, table.size()> found;
        const auto resources = design::resourcesDirectory();
        for (std::size_t i = 0; resources && i < table.size(); ++i) {
            auto path = *resources / "symbols" / std::filesystem::path(table[i].second);
            std::error_code error;
            if (std::filesystem::is_regular_file(path, error))
                found[i] = std::move(path);
        }
        return found;
    }();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].first == name)
            return files[i];
    return std::nullopt;
}

} // namespace tarnwick::ui
