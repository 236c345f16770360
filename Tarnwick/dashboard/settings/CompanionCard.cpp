#include "dashboard/settings/CompanionCard.h"

#include "dashboard/frame/SectionCard.h"
#include "dashboard/settings/SettingToggle.h"
#include "design/TarnwickPalette.h"
#include "design/kit/SednikButton.h"
#include "model/AppModel.h"
#include "model/AppModelKey.h"
#include "ui/Views.h"

namespace tarnwick::dashboard {

namespace {

using Pairing = companion::CompanionSettings::Pairing;
using platform::KeyringState;

} // namespace

std::optional<std::string> CompanionCard::keyringNote(const Pairing& pairing)
{
    if (pairing.renewal == Pairing::Renewal::foundStored)
        return std::string(foundStoredNote);
    const bool known = !pairing.code.empty();
    const bool notMade = pairing.renewal == Pairing::Renewal::notMade;
    // What the state costs: the code cannot be read, or no new one was made.
    const std::string effect = notMade ? (known ? ", so no new code was made; the code above still pairs."
                                                : ", so no new code was made.")
                                       : ", so the pairing code cannot be read.";
    const auto& keyring = pairing.keyring;
    switch (keyring.state) {
    case KeyringState::open:
        if (notMade)
            return std::string("No new code could be made; the code above still pairs. Choose New code to try again.");
        return std::nullopt;
    case KeyringState::prompting:
        return std::string(waitingText);
    case KeyringState::absent:
        if (pairing.lastsUntilQuit())
            return std::string(inMemoryNote);
        if (keyring.isAway())
            return "The keyring is not answering right now (it may be restarting)" + effect +
                   " Choose Try again in a moment.";
        return "No keyring is running" + effect + " Start a keyring (such as GNOME Keyring), then choose Try again.";
    case KeyringState::locked:
        return "The keyring is locked" + effect +
               " Unlock it when your desktop asks, or in its passwords and keys program, then choose Try again.";
    case KeyringState::failed:
        if (keyring.code == platform::SecretsStatus::timedOut)
            return "The keyring did not answer" + effect +
                   " Choose Try again in a moment; if it keeps happening, log out and back in to restart the keyring.";
        return "The keyring failed (" + (keyring.reason.empty() ? std::string("no reason given") : keyring.reason) +
               ")" + effect + " Choose Try again; if it keeps failing, log out and back in to restart the keyring.";
    }
    return std::nullopt;
}

bool CompanionCard::offersTryAgain(const Pairing& pairing)
{
    return pairing.keyring.state != KeyringState::open && pairing.keyring.state != KeyringState::prompting;
}

std::string CompanionCard::resultText(const Pairing& pairing)
{
    if (pairing.renewal == Pairing::Renewal::made && !pairing.code.empty())
        return "New pairing code " + spokenCode(pairing.code);
    if (pairing.renewal == Pairing::Renewal::foundStored)
        return std::string(foundStoredNote) + " Pairing code " + spokenCode(pairing.code);
    if (const auto note = keyringNote(pairing);
        note && (pairing.code.empty() || pairing.renewal == Pairing::Renewal::notMade))
        return *note;
    return pairing.code.empty() ? std::string("No pairing code yet") : "Pairing code " + spokenCode(pairing.code);
}

Pairing CompanionCard::followed(const std::optional<Pairing>& before, Pairing read)
{
    if (!before)
        return read;
    if (read.keyring.state == KeyringState::prompting)
        return read;
    if (before->renewal != Pairing::Renewal::none && read.code == before->code) {
        // A quiet read after the keyring changed says nothing of what the user's last action gave.
        read.renewal = before->renewal;
        if (before->renewal == Pairing::Renewal::notMade)
            read.keyring = before->keyring;
    } else if (before->lastsUntilQuit() && read.source == companion::CompanionPairingCode::Source::stored &&
               read.code != before->code) {
        read.renewal = Pairing::Renewal::foundStored;
    }
    return read;
}

std::string CompanionCard::advertisingLine(const platform::ServiceAdvertiser::Status& status, std::int64_t port)
{
    const std::string portText = " \u00B7 port " + std::to_string(port);
    if (status.registered) {
        const std::string name = status.name.empty() ? fallbackHostName : status.name;
        return "Advertising as \u201C" + name + "\u201D" + portText;
    }
    // The reason may hold parentheses of its own: it follows a dash.
    return "Not advertised on the network" + portText + (status.reason.empty() ? "" : " \u2014 " + status.reason);
}

std::string CompanionCard::spokenCode(const std::string& code)
{
    // Digit by digit, so it is not read as one large number.
    std::string spoken;
    for (const char c : code) {
        if (!spoken.empty())
            spoken += ' ';
        spoken += c;
    }
    return spoken;
}

ui::View CompanionCard::body(ui::Context& context) const
{
    const auto palette = design::TarnwickPalette::resolve(context.get<ui::ColorSchemeKey>());
    const auto settings = context.get<CompanionSettingsKey>();
    const auto& model = context.get<app::AppModelKey>();
    // Built ahead with the settings pane, hidden, the card asks the keyring nothing until it shows.
    const bool shown = !model || model->activeTab.get() == app::AppTab::settings;
    const auto announce = [changed = settingChanged] {
        if (changed)
            changed();
    };
    const auto pairing = context.state(std::optional<Pairing>());
    const auto busy = context.state<const char*>(nullptr); // what the card waits for the keyring to do
    const auto tryingAgain = context.state(false);         // it waits for what "Try again" asked
    // The button that holds the keyboard, or is asked to take it.
    enum class Keyboard
    {
        elsewhere,
        newCode,
        tryAgain,
    };
    const auto keyboard = context.state(Keyboard::elsewhere);
    const auto focusOn = [keyboard](Keyboard button) {
        return ui::Binding<bool>([keyboard, button] { return keyboard.get() == button; },
                                 [keyboard, button](bool holds) {
                                     if (holds)
                                         keyboard.set(button);
                                     else if (keyboard.get() == button)
                                         keyboard.set(Keyboard::elsewhere);
                                 });
    };
    // "Try again" gone with nothing left to try hands the keyboard to "New code", not to the
    // switch a second Space would turn off.
    const auto handOver = [tryingAgain, keyboard](const Pairing& shown) {
        if (!tryingAgain.get() && keyboard.get() == Keyboard::tryAgain && !offersTryAgain(shown))
            keyboard.set(Keyboard::newCode);
    };
    const auto triedAgain = [tryingAgain, handOver](const Pairing& shown) {
        tryingAgain.set(false);
        handOver(shown);
    };
    const auto asked = context.state(false);               // the code was read for the user once
    // Bumped after each change the card makes, so it shows what the publisher did in answer.
    const auto revision = context.state(0);

    const bool enabled = settings ? settings->isEnabled() : true;
    const std::int64_t port = settings ? settings->port() : 0;
    const ui::Binding<bool> enabledBinding([settings] { return settings ? settings->isEnabled() : true; },
                                           [settings, announce, revision](bool on) {
                                               if (!settings)
                                                   return;
                                               settings->setEnabled(on);
                                               announce();
                                               revision.set(revision.get() + 1);
                                           });
    // What a screen reader says once "New code" or "Try again" ended.
    const auto announced = context.announcer();
    const auto newCode = [settings, announce, pairing, busy, triedAgain, announced] {
        if (!settings || busy.get())
            return;
        busy.set(renewingText);
        settings->renewPairing([announce, pairing, busy, triedAgain, announced](Pairing renewed) {
            busy.set(nullptr);
            triedAgain(renewed);
            const bool changed = renewed.renewal == Pairing::Renewal::made;
            announced.say(resultText(renewed));
            pairing.set(std::move(renewed));
            if (changed)
                announce();
        });
    };
    // The user's own read: the keyring may ask to be unlocked, or to be made.
    const auto readForUser = [settings, pairing, busy, triedAgain, announced](bool spoken) {
        if (!settings || busy.get())
            return;
        busy.set(askingText);
        settings->readPairing([pairing, busy, triedAgain, announced, spoken](Pairing read) {
            busy.set(nullptr);
            auto shown = followed(pairing.get(), std::move(read));
            triedAgain(shown);
            if (spoken)
                announced.say(resultText(shown));
            pairing.set(std::move(shown));
        });
    };
    // "Try again" repeats what could not be done: a new code, or reading the code.
    const auto tryAgainAction = [pairing, busy, tryingAgain, newCode, readForUser] {
        if (busy.get())
            return;
        tryingAgain.set(true);
        const auto shown = pairing.get();
        if (shown && shown->renewal == Pairing::Renewal::notMade)
            newCode();
        else
            readForUser(true);
    };
    const auto firstShown = [settings, pairing, asked, readForUser, handOver] {
        if (!settings || asked.get())
            return;
        asked.set(true);
        readForUser(false);
        settings->onPairingChange([pairing, handOver](Pairing read) {
            auto shown = followed(pairing.get(), std::move(read));
            handOver(shown);
            pairing.set(std::move(shown));
        });
    };

    const auto shownPairing = pairing.get();
    const bool known = shownPairing && !shownPairing->code.empty();
    const std::optional<std::string> saveProblem = settings ? settings->saveProblem() : std::nullopt;
    const bool prompting = shownPairing && shownPairing->keyring.state == platform::KeyringState::prompting;
    // At most one note on the code.
    const std::optional<std::string> codeNote = prompting      ? std::optional<std::string>(waitingText)
                                                : busy.get()   ? std::optional<std::string>(busy.get())
                                                : shownPairing ? keyringNote(*shownPairing)
                                                               : std::nullopt;
    // Kept in place while the keyring works, its dialog open included, so the keyboard stays on it.
    const bool tryAgain = (shownPairing && offersTryAgain(*shownPairing)) || tryingAgain.get();
    const auto noteColor = busy.get() || prompting || (shownPairing && shownPairing->lastsUntilQuit())
                               ? palette.tertiary
                               : palette.ink(palette.warn);
    const design::SednikButtonOptions small{.variant = design::SednikButtonVariant::outline,
                                            .size = design::SednikButtonSize::small};
    const auto codeRow = ui::hstack(
        {.alignment = ui::VerticalAlignment::firstTextBaseline},
        {
            ui::vstack({.alignment = ui::HorizontalAlignment::leading, .spacing = 3},
                       {
                           ui::text("Pairing code").font({.size = 12.5, .weight = design::FontWeight::medium}),
                           ui::text("Enter this in the iPhone app when it asks")
                               .font({.size = 11})
                               .foreground(palette.tertiary),
                       }),
            ui::spacer(),
            ui::text(known ? shownPairing->code : "······")
                .font({.size = 20,
                       .weight = design::FontWeight::bold,
                       .design = design::FontDescription::Design::monospaced})
                .kerning(3)
                .foreground(known ? ui::Paint(palette.text) : ui::Paint(palette.tertiary))
                .lineLimit(1)
                .fixedSize()
                .accessibilityLabel(known ? spokenCode(shownPairing->code) : std::string("No pairing code yet")),
            design::SednikButton::titled("New code", small, newCode).focusable({.focused = focusOn(Keyboard::newCode)}),
        });
    const auto noteRow = ui::hstack(
        {.alignment = ui::VerticalAlignment::firstTextBaseline, .spacing = 10},
        {
            ui::text(codeNote.value_or("")).font({.size = 11}).foreground(noteColor).fixedSize(false, true),
            ui::spacer(),
            ui::when(tryAgain, design::SednikButton::titled(tryAgainTitle, small, tryAgainAction)
                                   .disabled(busy.get() != nullptr)
                                   .fixedSize()
                                   .focusable({.focused = focusOn(Keyboard::tryAgain)})),
        });

    return sectionCard(
               {.title = "iPhone & Watch",
                .content = ui::vstack(
                    {.alignment = ui::HorizontalAlignment::leading, .spacing = 10},
                    {
                        settingToggle(
                            "Companion sync on this network",
                            "The iPhone app finds this computer over the local network and mirrors your runway",
                            enabledBinding),
                        ui::when(saveProblem.has_value(), ui::text(saveProblem.value_or(""))
                                                              .font({.size = 11})
                                                              .foreground(palette.ink(palette.warn))
                                                              .fixedSize(false, true)),
                        ui::when(enabled, codeRow.accessibilityAnnouncement(announced)),
                        ui::when(enabled && (codeNote.has_value() || tryAgain), noteRow),
                        ui::when(enabled && port >= 1,
                                 ui::text(advertisingLine(settings ? settings->advertisement()
                                                                   : platform::ServiceAdvertiser::Status{},
                                                          port))
                                     .font({.size = 11})
                                     .foreground(palette.tertiary)
                                     .fixedSize(false, true)),
                    })})
        .onAppear([settings, revision, shown, firstShown] {
            if (!settings)
                return;
            settings->onAdvertisementChange([revision] { revision.set(revision.get() + 1); });
            if (shown)
                firstShown();
        })
        .onChange(shown, [firstShown](bool now) {
            if (now)
                firstShown();
        });
}

} // namespace tarnwick::dashboard
