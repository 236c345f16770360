#pragma once

// What the program knows of a catalogue provider's appearance outside the catalogue: its public
// homepage and its bundled logo. Main thread only.
#include "platform/desktop/Desktop.h"

#include <QImage>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::dashboard::ProviderBranding {

// Provider id -> its product's homepage (https), one entry per catalogue id; built on first use.
const std::map<std::string, std::string, std::less<>>& homepages();

// Opens the id's homepage in the default browser; nothing for an id without one or an address
// that is not a valid https address. `failed` gets what the tile shows and says when no page
// opened (homepageFailedText), as Desktop::openUrl tells it.
void openHomepage(std::string_view id, platform::Desktop& desktop, std::function<void(const std::string&)> failed = {});

// "Could not open " + the provider's name + "'s page: " + why.
std::string homepageFailedText(std::string_view name, const platform::Error& error);

// The homepage as the tooltip shows it: without "https://" and "www.", empty for an unknown id.
std::string homepageText(std::string_view id);

// The bundled logo of the id (ProviderLogos::shared()).
std::optional<QImage> logo(std::string_view id);

} // namespace tarnwick::dashboard::ProviderBranding
