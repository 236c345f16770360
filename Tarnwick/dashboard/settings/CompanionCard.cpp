#include "dashboard/settings/CompanionCard.h"

#include "dashboard/frame/SectionCard.h"
#include "dashboard/settings/SettingToggle.h"
#include "design/TarnwickPalette.h"
#include "design/kit/SednikButton.h"
#include "ui/Views.h"

namespace tarnwick::dashboard {

namespace {

using Pairing = companion::CompanionSettings::Pairing;

} // namespace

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
    const auto announce = [changed = settingChanged] {
        if (changed)
            changed();
    };
    const auto pairing = context.state(std::optional<Pairing>());
    const auto renewing = context.state(false); // "New code" waits for the keyring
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
    // What a screen reader says once "New code" made a code.
    const auto announced = context.state<std::string>("");
    const auto newCode = [settings, announce, pairing, renewing, announced, queue = context.mainQueue()] {
        if (!settings || renewing.get())
            return;
        renewing.set(true);
        settings->renewPairing([announce, pairing, renewing, announced, queue](Pairing renewed) {
            renewing.set(false);
            const bool changed = !renewed.renewFailed;
            if (changed && !renewed.code.empty())
                ui::announce(announced, "New pairing code " + spokenCode(renewed.code), queue);
            pairing.set(std::move(renewed));
            if (changed)
                announce();
        });
    };

    const auto shown = pairing.get();
    const bool known = shown && !shown->code.empty();
    const std::optional<std::string> saveProblem = settings ? settings->saveProblem() : std::nullopt;
    // At most one note on the code, the most pressing first.
    const char* codeNote = renewing.get()                   ? renewingText
                           : shown && shown->keyringLocked  ? lockedNote
                           : shown && shown->renewFailed    ? renewFailedNote
                           : known && shown->lastsUntilQuit ? inMemoryNote
                                                            : nullptr;
    const auto noteColor = renewing.get() ? palette.tertiary : palette.ink(palette.warn);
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
            ui::text(known ? shown->code : "······")
                .font({.size = 20,
                       .weight = design::FontWeight::bold,
                       .design = design::FontDescription::Design::monospaced})
                .kerning(3)
                .foreground(known ? ui::Paint(palette.text) : ui::Paint(palette.tertiary))
                .lineLimit(1)
                .fixedSize()
                .accessibilityLabel(known ? spokenCode(shown->code) : std::string("No pairing code yet")),
            design::SednikButton::titled(
                "New code", {.variant = design::SednikButtonVariant::outline, .size = design::SednikButtonSize::small},
                newCode),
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
                        ui::when(enabled, codeRow.accessibilityAnnouncement(announced.get())),
                        ui::when(enabled && codeNote != nullptr, ui::text(codeNote ? codeNote : "")
                                                                     .font({.size = 11})
                                                                     .foreground(noteColor)
                                                                     .fixedSize(false, true)),
                        ui::when(enabled && port >= 1,
                                 ui::text(advertisingLine(settings ? settings->advertisement()
                                                                   : platform::ServiceAdvertiser::Status{},
                                                          port))
                                     .font({.size = 11})
                                     .foreground(palette.tertiary)
                                     .fixedSize(false, true)),
                    })})
        .onAppear([settings, pairing, revision] {
            if (!settings)
                return;
            settings->readPairing([pairing](Pairing read) { pairing.set(std::move(read)); });
            settings->onPairingChange([pairing](Pairing read) { pairing.set(std::move(read)); });
            settings->onAdvertisementChange([revision] { revision.set(revision.get() + 1); });
        });
}

} // namespace tarnwick::dashboard
