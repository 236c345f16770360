#pragma once

// The provider logos among the bundled resources ("logo-" + id + ".svg" in Resources/logos), each
// read once and kept until released, a missing or unreadable one remembered as missing, and the
// variants the marks draw of them. One process-wide instance serves the marks; tests hand the views
// their own through ProviderLogosKey. Main thread only.
#include "design/ColorScheme.h"

#include <QImage>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

namespace tarnwick::dashboard {

class ProviderLogos
{
public:
    // Logos are drawn into square images this many pixels wide, enough for a mark at 2x and more.
    static constexpr int pixelSize = 96;

    // `directory` holds the logo files; absent: no logo exists.
    explicit ProviderLogos(std::optional<std::filesystem::path> directory);

    // Over the bundled Resources/logos folder, made on first use.
    static const std::shared_ptr<ProviderLogos>& shared();

    // The id's logo in its own colours; absent when there is no usable file. The folder is asked
    // only the first time an id is looked up.
    std::optional<QImage> logo(std::string_view id);
    // The variant of the id's logo drawn on a tile of the colour in the scheme, made by `make` the
    // first time it is asked for.
    QImage variant(std::string_view id, std::string_view colorHex, design::ColorScheme scheme,
                   const std::function<QImage()>& make);
    // Lets go of every logo and variant (a closed dashboard shows none); asked again, they are
    // read and made again.
    void release();

    // How many times the folder was asked for a file, found or not.
    std::size_t fileLookups() const { return m_fileLookups; }

private:
    std::optional<QImage> load(std::string_view id) const;

    std::optional<std::filesystem::path> m_directory;
    std::unordered_map<std::string, std::optional<QImage>> m_cache; // absent value: the missing marker
    std::map<std::tuple<std::string, std::string, design::ColorScheme>, QImage> m_variants;
    std::size_t m_fileLookups = 0;
};

// The logos the provider marks below draw from.
struct ProviderLogosKey
{
    using Value = std::shared_ptr<ProviderLogos>;
    static Value defaultValue() { return ProviderLogos::shared(); }
};

} // namespace tarnwick::dashboard
