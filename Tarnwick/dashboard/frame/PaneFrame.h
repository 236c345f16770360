#pragma once

// The frame every dashboard pane shares: a vertically scrolling column (hidden indicators) on the
// palette's background, 20 points at the sides and bottom, spacing 14, opened by the pane's header.
#include "ui/Binding.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <optional>
#include <string>
#include <vector>

namespace tarnwick::dashboard {

struct PaneFrame
{
    static constexpr double inset = 20; // leading, trailing and bottom

    std::vector<ui::View> children; // the header first
    double topPadding = 0;          // the header's own 54 points clear the top bar
    // Where the pane is scrolled to, kept by the pane; absent: kept by the frame's scroll view.
    std::optional<ui::Binding<double>> position;

    ui::View body(ui::Context& context) const;
};

struct PaneHeaderOptions
{
    double spacing = 4;         // between title and subtitle
    double subtitleSize = 12;   // points
    ui::View trailing;          // empty: none; else at the trailing edge, on the title's baseline
};

// The title at 21 points bold, 54 points below the pane's top, and the subtitle in secondary.
ui::View paneHeader(std::string title, std::optional<std::string> subtitle = std::nullopt,
                    PaneHeaderOptions options = {});
ui::View paneFrame(std::vector<ui::View> children, double topPadding = 0,
                   std::optional<ui::Binding<double>> position = std::nullopt);

} // namespace tarnwick::dashboard
