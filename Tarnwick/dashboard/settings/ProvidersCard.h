#pragma once

// The settings pane's providers section: every catalogue provider as a tile in an adaptive grid,
// and the API-key connect flow. The only place that writes API keys into the connected-provider
// store. Its state (the tile being connected, the typed key, the rebuild counter) lives as long
// as the section is shown.
#include "limits/ProviderDescriptor.h"
#include "ui/Context.h"
#include "ui/View.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::dashboard {

struct ProvidersCard
{
    std::optional<std::vector<limits::ProviderDescriptor>> providers; // absent: the built-in catalogue

    static constexpr std::string_view lineBreakRefusal =
        "This key has a line break, so it was not saved. Paste it again as one line.";

    // "Providers · " + the count + " known".
    static std::string title(std::size_t count);
    // A key that a request header could not carry as typed.
    static bool holdsLineBreak(std::string_view key);

    ui::View body(ui::Context& context) const;
};

} // namespace tarnwick::dashboard
