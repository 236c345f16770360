#include "dashboard/settings/ProvidersCard.h"

#include "dashboard/frame/SectionCard.h"
#include "dashboard/settings/ProviderGridLayout.h"
#include "dashboard/settings/ProviderTile.h"
#include "design/TarnwickPalette.h"
#include "limits/ConnectedProvidersStore.h"
#include "limits/ProviderCatalog.h"
#include "ui/Views.h"

#include <memory>
#include <optional>
#include <set>

namespace tarnwick::dashboard {
namespace {

// Which connectable providers hold a key, read from the store once per value of the rebuild
// counter: the store changes only through this section, which raises the counter after every
// write, so typing and hovering never wait on the keyring.
struct KeyedProviders
{
    std::optional<int> token;
    std::set<std::string> ids;

    const std::set<std::string>& read(int current, const std::vector<limits::ProviderDescriptor>& catalog)
    {
        if (token == current)
            return ids;
        token = current;
        ids.clear();
        auto& store = limits::ConnectedProvidersStore::shared();
        for (const auto& descriptor : catalog)
            if (descriptor.connectivity == limits::ProviderConnectivity::connectable && store.hasKey(descriptor.id()))
                ids.insert(descriptor.id());
        return ids;
    }
};

} // namespace

std::string ProvidersCard::title(std::size_t count)
{
    return "Providers · " + std::to_string(count) + " known";
}

bool ProvidersCard::holdsLineBreak(std::string_view key)
{
    return key.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

ui::View ProvidersCard::body(ui::Context& context) const
{
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    const auto connectingID = context.state<std::optional<std::string>>(std::nullopt);
    const auto keyDraft = context.state<std::string>("");
    const auto refreshToken = context.state<int>(0);
    const auto refusedID = context.state<std::optional<std::string>>(std::nullopt);
    const auto& catalog = providers ? *providers : limits::ProviderCatalog::all();
    const auto& keyed = context.state(std::make_shared<KeyedProviders>()).get()->read(refreshToken.get(), catalog);

    std::vector<ui::View> tiles;
    tiles.reserve(catalog.size());
    for (const auto& descriptor : catalog) {
        const std::string id = descriptor.id();
        const bool connecting = connectingID.get() == id;
        ProviderTile tile{
            .descriptor = descriptor,
            .isConnecting = connecting,
            .keyDraft = keyDraft,
            .onBeginConnect =
                [=] {
                    connectingID.set(id);
                    keyDraft.set("");
                    refusedID.set(std::nullopt);
                },
            .onSaveKey =
                [=] {
                    const std::string key = keyDraft.get();
                    // The store keeps a key exactly as typed, but no request could send one with a
                    // line break: say so here instead of saving a key that can never work.
                    if (holdsLineBreak(key)) {
                        keyDraft.set("");
                        refusedID.set(id);
                        return;
                    }
                    limits::ConnectedProvidersStore::shared().setAPIKey(key, id);
                    connectingID.set(std::nullopt);
                    keyDraft.set("");
                    refusedID.set(std::nullopt);
                    refreshToken.set(refreshToken.get() + 1);
                },
            .onDisconnect =
                [=] {
                    limits::ConnectedProvidersStore::shared().setAPIKey(std::nullopt, id);
                    refreshToken.set(refreshToken.get() + 1);
                },
            .refusal =
                connecting && refusedID.get() == id ? std::optional<std::string>(lineBreakRefusal) : std::nullopt,
            .hasKey = keyed.contains(id),
        };
        tiles.push_back(providerTile(std::move(tile)).id(ui::IdKey(id + "-" + std::to_string(refreshToken.get()))));
    }

    return sectionCard({
        .title = title(catalog.size()),
        .content = ui::vstack(
            {.alignment = ui::HorizontalAlignment::leading},
            {
                ui::text("Every harness Tarnwick knows about. Codex and Claude are read in full; connect an API-key "
                         "provider to add it to your tray. The rest are ready as their adapters land.")
                    .font({.size = 11})
                    .foreground(palette.secondary)
                    .fixedSize(false, true),
                providerGrid(std::move(tiles)),
                ui::text("All product names and logos are trademarks of their respective owners — shown for "
                         "identification only. Click a tile to open that provider's site.")
                    .font({.size = 9.5})
                    .foreground(palette.tertiary)
                    .padding(ui::Edges::top, 2),
            }),
    });
}

} // namespace tarnwick::dashboard
