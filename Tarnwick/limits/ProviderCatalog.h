#pragma once

// The fixed list of every provider the program knows, built once on first use and read-only
// afterwards; safe from any thread.
#include "limits/ProviderDescriptor.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tarnwick::limits::ProviderCatalog {

// The 35 entries in their fixed order: Codex, Claude, Cursor, OpenRouter, then the listed ones.
const std::vector<ProviderDescriptor>& all();

// The first entry whose id equals `id` exactly.
std::optional<ProviderDescriptor> descriptor(std::string_view id);

// The entries, in catalogue order, that can be connected with an API key and say how their
// usage is read.
std::vector<ProviderDescriptor> connectable();

} // namespace tarnwick::limits::ProviderCatalog
