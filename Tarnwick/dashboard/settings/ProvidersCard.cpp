#include "dashboard/settings/ProvidersCard.h"

#include "dashboard/frame/SectionCard.h"
#include "dashboard/settings/ProviderGridLayout.h"
#include "dashboard/settings/ProviderTile.h"
#include "design/TarnwickPalette.h"
#include "limits/ConnectedProvidersStore.h"
#include "design/kit/SednikButton.h"
#include "limits/ProviderCatalog.h"
#include "model/AppModel.h"
#include "model/AppModelKey.h"
#include "ui/Views.h"

#include <memory>
#include <optional>
#include <set>
#include <utility>

namespace tarnwick::dashboard {

std::string ProvidersCard::title(std::size_t count)
{
    return "Providers · " + std::to_string(count) + " known";
}

bool ProvidersCard::holdsLineBreak(std::string_view key)
{
    return key.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

std::string ProvidersCard::failureText(bool saving, const platform::Error& error)
{
    // The keyring did its part, the enabled list could not be saved: its own sentence says so.
    if (error.domain != platform::SecretsStatus::domain)
        return error.message;
    return std::string(saving ? "Could not save the key: " : "Could not remove the key: ") +
           limits::ConnectedProvidersStore::keyringReason(error);
}

std::string ProvidersCard::resultText(bool saved, const std::string& name)
{
    return saved ? name + " key saved" : name + " key removed";
}

std::string ProvidersCard::unreadableText(const platform::Error& error)
{
    return "Key unknown: " + limits::ConnectedProvidersStore::keyringReason(error);
}

std::string ProvidersCard::checkFailureText(const platform::Error& error)
{
    std::string advice;
    switch (error.code) {
    case platform::SecretsStatus::itemNotFound:
    case platform::SecretsStatus::noService:
        advice = "Start a keyring (such as GNOME Keyring), then choose Try again.";
        break;
    case platform::SecretsStatus::serviceAway:
        advice = "It may be restarting: choose Try again in a moment.";
        break;
    case platform::SecretsStatus::interactionNotAllowed:
        advice = "Unlock it when your desktop asks, or in its passwords and keys program, then choose Try again.";
        break;
    case platform::SecretsStatus::timedOut:
        advice = "Choose Try again in a moment; if it keeps happening, log out and back in to restart the keyring.";
        break;
    default:
        advice = "Choose Try again; if it keeps failing, log out and back in to restart the keyring.";
        break;
    }
    return "Could not check which providers hold a key: " + limits::ConnectedProvidersStore::keyringReason(error) +
           ". " + advice;
}

ui::View ProvidersCard::body(ui::Context& context) const
{
    using Keyed = std::optional<std::set<std::string>>;                // none: still asking the keyring
    using Notice = std::optional<std::pair<std::string, std::string>>; // provider id, text

    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    const auto keys = context.get<ProviderKeysKey>();
    const auto connectingID = context.state<std::optional<std::string>>(std::nullopt);
    const auto keyDraft = context.state<std::string>("");
    const auto refreshToken = context.state<int>(0);
    const auto keyed = context.state<Keyed>(keys ? Keyed() : Keyed(std::set<std::string>()));
    const auto checkFailure = context.state<std::optional<platform::Error>>(std::nullopt); // why the keyring could not say
    const auto prompting = context.state(false); // the keyring's dialog for the user's action is open
    // Whether the keyring was asked for the user once, and whether a check the user asked for is
    // out ("Try again" waits for it). Held beside the state, so that the check the card makes as
    // it first shows does not build it twice: a check shows only while the keyring's dialog is
    // open or a failure offers "Try again", and only then does its change rebuild the card.
    struct Asking
    {
        bool asked = false;
        bool checking = false;
    };
    const auto asking = context.state(std::make_shared<Asking>()).get();
    const auto checkShown = context.state(0);
    const auto& model = context.get<app::AppModelKey>();
    // Built ahead with the settings pane, hidden, the card asks the keyring nothing until it shows.
    const bool shown = !model || model->activeTab.get() == app::AppTab::settings;
    const auto busy = context.state<Notice>(std::nullopt);   // the provider the keyring works on
    const auto notice = context.state<Notice>(std::nullopt); // why its last save, removal or page failed
    const auto announced = context.announcer();               // what the last save or removal did
    // The tile button the keyboard goes to next (a removal's Connect, a save's Remove), kept across
    // the new tiles a save or removal makes.
    // Asked for, it lasts until that button holds focus: focus dropped while the tiles are made
    // anew does not cancel it.
    // The status shown while the keyring works holds it on the way to Connect, without ending the
    // request. "Try again" gone with nothing left to try hands it to the card's heading.
    enum Control
    {
        connectButton,
        removeButton,
        statusText,
        tryAgainButton, // the card's own controls go with no provider id
        heading,
    };
    using KeyboardAt = std::optional<std::pair<std::string, int>>; // provider id, Control
    const auto keyboardAt = context.state<KeyboardAt>(std::nullopt);   // asked for
    const auto keyboardHeld = context.state<KeyboardAt>(std::nullopt); // where it is
    const auto focusOn = [keyboardAt, keyboardHeld](const std::string& id, Control control) {
        const KeyboardAt me(std::pair(id, int(control)));
        const KeyboardAt asked(std::pair(id, int(control == statusText ? connectButton : control)));
        return ui::Binding<bool>([keyboardAt, keyboardHeld, me, asked] {
                                     return keyboardAt.get() == asked || keyboardHeld.get() == me;
                                 },
                                 [keyboardAt, keyboardHeld, me](bool holds) {
                                     if (holds) {
                                         if (keyboardHeld.get() != me)
                                             keyboardHeld.set(me);
                                         if (keyboardAt.get() == me)
                                             keyboardAt.set(std::nullopt);
                                     } else if (keyboardHeld.get() == me) {
                                         keyboardHeld.set(std::nullopt);
                                     }
                                 });
    };
    const auto& catalog = providers ? *providers : limits::ProviderCatalog::all();

    std::vector<std::string> connectable;
    for (const auto& descriptor : catalog)
        if (descriptor.connectivity == limits::ProviderConnectivity::connectable)
            connectable.push_back(descriptor.id());

    // Saves (or, with no key, removes) through the keyring's worker; the tile shows `busy` meanwhile.
    const auto store = [=](std::optional<std::string> key, const std::string& id, const std::string& name) {
        if (!keys || busy.get())
            return;
        const bool saving = key && !key->empty();
        busy.set(std::pair(id, std::string(saving ? savingText : removingText)));
        notice.set(std::nullopt);
        announced.silence();
        keys->save(std::move(key), id, [=](platform::Result<void> stored) {
            busy.set(std::nullopt);
            auto ids = keyed.get().value_or(std::set<std::string>());
            if (!saving) {
                // Disabled whatever the keyring said, unless the disabling itself could not be saved.
                if (stored || stored.error().domain == platform::SecretsStatus::domain)
                    ids.erase(id);
            } else if (stored) {
                ids.insert(id);
            }
            keyed.set(std::move(ids));
            if (!stored) {
                // A refused key keeps its field open, and what was typed, for another try.
                notice.set(std::pair(id, failureText(saving, stored.error())));
                return;
            }
            if (connectingID.get() == id) {
                connectingID.set(std::nullopt);
                keyDraft.set("");
            }
            announced.say(resultText(saving, name));
            refreshToken.set(refreshToken.get() + 1);
        });
    };

    const auto setChecking = [asking, prompting, checkFailure, checkShown](bool now) {
        if (asking->checking == now)
            return;
        asking->checking = now;
        if (prompting.get() || checkFailure.get())
            checkShown.set(checkShown.get() + 1);
    };
    // Which providers hold a key; a keyring that cannot say keeps what it said before, or nothing:
    // what it holds stays unknown.
    // Held by the keys themselves once it follows their changes: it must not keep them alive.
    const auto check = [weakKeys = std::weak_ptr<limits::ProviderKeys>(keys), connectable, keyed, checkFailure,
                        setChecking, announced, keyboardAt,
                        keyboardHeld](platform::SecretsAsking asking, bool spoken) {
        const auto keys = weakKeys.lock();
        if (!keys)
            return;
        if (asking == platform::SecretsAsking::byTheUser)
            setChecking(true);
        keys->readKeyed(connectable, asking,
                        [keyed, checkFailure, setChecking, announced, asking, spoken, keyboardAt,
                         keyboardHeld](platform::Result<std::set<std::string>> read) {
                            if (asking == platform::SecretsAsking::byTheUser)
                                setChecking(false);
                            checkFailure.set(read ? std::nullopt : std::optional<platform::Error>(read.error()));
                            // "Try again" goes with the failure: not to the tile behind it.
                            if (read && keyboardHeld.get() == KeyboardAt(std::pair(std::string(), int(tryAgainButton))))
                                keyboardAt.set(std::pair(std::string(), int(heading)));
                            if (read)
                                keyed.set(std::move(*read));
                            if (spoken)
                                announced.say(checkFailure.get() ? checkFailureText(*checkFailure.get())
                                                                : "The keyring answered; the tiles are up to date");
                        });
    };
    const auto firstShown = [keys, asking, check, prompting] {
        if (!keys || asking->asked)
            return;
        asking->asked = true;
        // A dialog opened for another card's request is already there: the first check waits for it too.
        prompting.set(keys->isPrompting());
        check(platform::SecretsAsking::byTheUser, false);
        keys->onKeyringChange([weakKeys = std::weak_ptr<limits::ProviderKeys>(keys), check, prompting] {
            const auto keys = weakKeys.lock();
            if (!keys)
                return;
            // The keyring's own worker waits for its dialog: the card says so, and asks again once it closed.
            const bool open = keys->isPrompting();
            if (prompting.get() != open)
                prompting.set(open);
            if (!open)
                check(platform::SecretsAsking::quietly, false);
        });
    };
    // Enabled providers whose key the keyring could not give say so instead of offering Connect.
    const auto enabled = keys && !keyed.get() && checkFailure.get() ? keys->enabledIDs() : std::set<std::string>();
    // The user's check waits for the keyring's dialog: tiles whose key it is to tell say so.
    const bool waitingForDialog = asking->checking && prompting.get();

    std::vector<ui::View> tiles;
    tiles.reserve(catalog.size());
    for (const auto& descriptor : catalog) {
        const std::string id = descriptor.id();
        const bool connecting = connectingID.get() == id;
        const bool checkingHere = !keyed.get().has_value() && !checkFailure.get();
        auto unreadableHere = enabled.contains(id) ? std::optional(unreadableText(*checkFailure.get())) : std::nullopt;
        const auto busyHere = busy.get() && busy.get()->first == id
                                  ? std::optional(prompting.get() ? std::string(waitingText) : busy.get()->second)
                              : waitingForDialog && (checkingHere || unreadableHere)
                                  ? std::optional(std::string(waitingText))
                                  : std::nullopt;
        const auto noticeHere =
            notice.get() && notice.get()->first == id ? std::optional(notice.get()->second) : std::nullopt;
        ProviderTile tile{
            .descriptor = descriptor,
            .isConnecting = connecting,
            .keyDraft = keyDraft,
            .onBeginConnect =
                [=] {
                    connectingID.set(id);
                    keyDraft.set("");
                    notice.set(std::nullopt);
                },
            .onSaveKey =
                [=, name = descriptor.name()] {
                    const std::string key = keyDraft.get();
                    // The store keeps a key exactly as typed, but no request could send one with a
                    // line break: say so here instead of saving a key that can never work.
                    if (holdsLineBreak(key)) {
                        keyDraft.set("");
                        notice.set(std::pair(id, std::string(lineBreakRefusal)));
                        return;
                    }
                    // Saved, the field closes and the tile's Remove takes the keyboard.
                    keyboardAt.set(std::pair(id, int(removeButton)));
                    store(key, id, name);
                },
            .onDisconnect =
                [=, name = descriptor.name()] {
                    // Removed, the tile's Connect takes the keyboard.
                    keyboardAt.set(std::pair(id, int(connectButton)));
                    store(std::nullopt, id, name);
                },
            .onCancelConnect =
                [=] {
                    if (connectingID.get() != id)
                        return;
                    keyboardAt.set(std::pair(id, int(connectButton)));
                    connectingID.set(std::nullopt);
                    keyDraft.set("");
                    notice.set(std::nullopt);
                },
            .onOpenHomepage =
                [open = openHomepage, id, notice] {
                    if (!open)
                        return;
                    if (notice.get() && notice.get()->first == id)
                        notice.set(std::nullopt);
                    open(id, [id, notice](const std::string& failure) { notice.set(std::pair(id, failure)); });
                },
            .refusal = noticeHere,
            .hasKey = keyed.get() && keyed.get()->contains(id),
            .isChecking = checkingHere,
            .busy = busyHere,
            .unreadable = std::move(unreadableHere),
            .facts = facts,
            .connectFocused = focusOn(id, connectButton),
            .removeFocused = focusOn(id, removeButton),
            .statusFocused = focusOn(id, statusText),
        };
        tiles.push_back(providerTile(std::move(tile)).id(ui::IdKey(id + "-" + std::to_string(refreshToken.get()))));
    }

    return sectionCard(
               {
                   .title = title(catalog.size()),
                   .content = ui::vstack(
                       {.alignment = ui::HorizontalAlignment::leading},
                       {
                           ui::text("Every harness Tarnwick knows about. Codex and Claude are read in full; connect an "
                                    "API-key provider to add it to your tray. The rest are ready as their adapters "
                                    "land.")
                               .font({.size = 11})
                               .foreground(palette.secondary)
                               .fixedSize(false, true),
                           ui::when(checkFailure.get().has_value(),
                                    ui::hstack({.alignment = ui::VerticalAlignment::firstTextBaseline, .spacing = 10},
                                               {
                                                   ui::text(waitingForDialog ? std::string(waitingText)
                                                            : checkFailure.get()
                                                                ? checkFailureText(*checkFailure.get())
                                                                : std::string())
                                                       .font({.size = 11})
                                                       // Waiting for a person is no failure.
                                                       .foreground(waitingForDialog ? palette.tertiary
                                                                                    : palette.ink(palette.critical))
                                                       .fixedSize(false, true),
                                                   ui::spacer(),
                                                   // Kept in place while it works, so the keyboard stays on it.
                                                   design::SednikButton::titled(
                                                       "Try again",
                                                       {.variant = design::SednikButtonVariant::outline,
                                                        .size = design::SednikButtonSize::small},
                                                       [check, asking] {
                                                           if (!asking->checking)
                                                               check(platform::SecretsAsking::byTheUser, true);
                                                       })
                                                       .disabled(asking->checking)
                                                       .fixedSize()
                                                       .focusable({.focused = focusOn({}, tryAgainButton)}),
                                               })),
                           providerGrid(std::move(tiles)),
                           ui::text("All product names and logos are trademarks of their respective owners — shown for "
                                    "identification only. Click a tile to open that provider's site.")
                               .font({.size = 9.5})
                               .foreground(palette.tertiary)
                               .padding(ui::Edges::top, 2),
                       }),
                   .titleFocused = focusOn({}, heading),
               })
        .accessibilityAnnouncement(announced)
        .onAppear([shown, firstShown] {
            if (shown)
                firstShown();
        })
        .onChange(shown, [firstShown](bool now) {
            if (now)
                firstShown();
        });
}

} // namespace tarnwick::dashboard
