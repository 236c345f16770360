#include "dashboard/settings/CompanionCard.h"

#include "SettingsScene.h"
#include "companion/CompanionPublisher.h"
#include "companion/CompanionResponse.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeServiceAdvertiser.h"
#include "platform/files/FileDescriptor.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace tarnwick::dashboard {
namespace {

using companion::CompanionPublisher;

// One request to the loopback port and everything the server sends back before it closes; every
// wait is bounded.
std::string request(std::uint16_t port, std::string_view bytes)
{
    platform::FileDescriptor fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const timeval patience{30, 0};
    ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return "<no connection>";
    if (::send(fd.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) != ssize_t(bytes.size()))
        return "<not sent>";
    std::string reply;
    char buffer[4096];
    for (ssize_t got; (got = ::recv(fd.get(), buffer, sizeof buffer, 0)) > 0;)
        reply.append(buffer, std::size_t(got));
    return reply;
}

class CompanionCardTest : public SettingsScene
{
protected:
    CompanionCardTest()
    {
        announcements = 0;
        model = fixture->makeModel();
        announced = model->companionSyncSettingChanged.connect([this] {
            ++announcements;
            if (publisher)
                publisher->applyEnabledState();
        });
    }
    ~CompanionCardTest() override
    {
        announced = {};
        publisher.reset();
    }

    // A publisher answering on loopback, as the production copy's shell runs it.
    void startPublisher()
    {
        CompanionPublisher::Options options;
        options.endpoint = {0, true};
        options.log = [](std::string_view) {};
        options.hostName = [this] { return hostName; };
        publisher = std::make_unique<CompanionPublisher>(
            []() -> std::optional<companion::CompanionSnapshot> { return std::nullopt; }, fixture->main, *companion,
            advertiser, publisherClock, options);
        publisher->applyEnabledState();
    }

    // Runs the companion settings' answers until the card shows `text`.
    void waitForText(const std::string& text)
    {
        runMain([this, &text] {
            fixture->main.drain();
            settle();
            return drawn(text).has_value();
        });
    }

    int announcements = 0;
    platform::Connection announced;
    std::vector<std::unique_ptr<companion::CompanionPairingCode>> pairingCodes;
    testing::FakeClock publisherClock;
    std::unique_ptr<CompanionPublisher> publisher;
};

TEST_F(CompanionCardTest, showsItsRowsByTheSwitchThePortAndTheAdvertisement)
{
    const struct
    {
        std::optional<bool> enabled; // absent: never set
        std::optional<std::int64_t> port;
        std::optional<std::string> advertised; // the name advertised; absent: nothing advertised
        std::optional<std::string> failure;    // why the advertisement is not registered
        bool codeRow;
        const char* line; // nullptr: none
    } cases[] = {
        {false, 52'000, "Ana's Laptop", std::nullopt, false, nullptr},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, true, nullptr},
        {true, 0, std::nullopt, std::nullopt, true, nullptr},
        {true, 52'000, "Ana's Laptop", std::nullopt, true, "Advertising as \u201CAna's Laptop\u201D \u00B7 port 52000"},
        {std::nullopt, 1, "", std::nullopt, true, "Advertising as \u201CComputer\u201D \u00B7 port 1"},
        {true, 52'000, "Ana's Laptop", "the Avahi daemon is not running", true,
         "Not advertised on the network \u00B7 port 52000 \u2014 the Avahi daemon is not running"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.port.value_or(-1)) + " " + c.advertised.value_or("none"));
        defaults->values.clear();
        if (c.enabled)
            (void)defaults->set(CompanionPublisher::enabledKey, *c.enabled);
        if (c.port)
            (void)defaults->set(CompanionPublisher::portKey, *c.port);
        advertiser.fail(c.failure);
        if (c.advertised)
            advertiser.advertise(*c.advertised, "_tarnwick._tcp", 52'000);
        else
            advertiser.withdraw();
        showSection(app::SettingsSection::companion);
        if (c.codeRow)
            waitForCode();
        EXPECT_TRUE(drawn("iPhone & Watch") || drawn("IPHONE & WATCH"));
        EXPECT_TRUE(drawn("Companion sync on this network"));
        EXPECT_EQ(drawn("Pairing code").has_value(), c.codeRow);
        EXPECT_EQ(drawn("New code").has_value(), c.codeRow);
        EXPECT_FALSE(drawn(CompanionCard::inMemoryNote)) << "the keyring keeps the code";
        bool anyLine = false;
        for (const auto& text : scene.displayList().texts())
            anyLine = anyLine || text.text.find("port") != std::string::npos;
        if (c.line)
            EXPECT_TRUE(drawn(c.line));
        else
            EXPECT_FALSE(anyLine);
        // Leaves the scene so the next case's card is made afresh.
        scene.setContent({});
        settle();
    }
    EXPECT_EQ(announcements, 0) << "showing the card changes nothing";
}

TEST_F(CompanionCardTest, theAdvertisingLineFollowsTheAdvertiser)
{
    startPublisher();
    showSection(app::SettingsSection::companion);
    waitForCode();
    const auto port = *defaults->integer(CompanionPublisher::portKey);
    EXPECT_TRUE(drawn(CompanionCard::advertisingLine({true, "Ana's Laptop", {}}, port)));

    advertiser.fail("the Avahi daemon is not running");
    runMain();
    EXPECT_TRUE(drawn("Not advertised on the network \u00B7 port " + std::to_string(port) +
                      " \u2014 the Avahi daemon is not running"));
    advertiser.fail(std::nullopt);
    runMain();
    EXPECT_TRUE(drawn(CompanionCard::advertisingLine({true, "Ana's Laptop", {}}, port)));
}

using Pairing = companion::CompanionSettings::Pairing;
using Source = companion::CompanionPairingCode::Source;

platform::KeyringStatus keyringFailing(long status)
{
    return platform::KeyringStatus::of({std::string(platform::SecretsStatus::domain), status, "Keyring access failed"});
}

// Whatever state the keyring is in at start, the card names it with what the user can do and a
// "Try again", and shows the paired code once the keyring changes while the card is shown.
TEST_F(CompanionCardTest, theKeyringsStateIsSaidAndFollowed)
{
    const struct
    {
        const char* name;
        long status;
    } cases[] = {
        {"locked", platform::SecretsStatus::interactionNotAllowed},
        {"failed", platform::SecretsStatus::failed},
        {"no answer", platform::SecretsStatus::timedOut},
        {"away for a moment", platform::SecretsStatus::serviceAway},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        secrets.items.clear();
        secrets.failures.clear();
        companion = std::make_shared<companion::CompanionSettings>(
            *defaults, *(pairingCodes.emplace_back(std::make_unique<companion::CompanionPairingCode>(
                secrets, *defaults, "ana", [] { return std::optional<std::uint32_t>(7); }))),
            fixture->main, &advertiser);
        secrets.seed(std::string(companion::CompanionPairingCode::service), "ana", "424242");
        secrets.failWith(c.status, testing::FakeSecrets::Operation::get);
        showSection(app::SettingsSection::companion);
        const auto note = CompanionCard::keyringNote({{}, Source::unknown, keyringFailing(c.status)});
        ASSERT_TRUE(note);
        waitForText(*note);
        EXPECT_TRUE(drawn(CompanionCard::tryAgainTitle));
        EXPECT_FALSE(drawn("424242"));
        if (c.status == platform::SecretsStatus::failed)
            EXPECT_NE(note->find("(Keyring access failed)"), std::string::npos) << "the reason is named";

        // "Try again" on a keyring that still cannot answer says so again, aloud.
        clickText(CompanionCard::tryAgainTitle);
        waitForText(*note);
        EXPECT_EQ(SceneHarness::announced(), std::vector<std::string>{*note});

        // Unlocked (or answering again) while shown: the code shows without a click, and the
        // keyboard on "Try again" goes to "New code".
        ASSERT_TRUE(tabTo(CompanionCard::tryAgainTitle));
        secrets.failures.clear();
        secrets.changedSignal.emit();
        waitForText("424242");
        EXPECT_FALSE(drawn(*note));
        EXPECT_FALSE(drawn(CompanionCard::tryAgainTitle));
        EXPECT_EQ(focusedLabel(), "New code");
        scene.setContent({});
        settle();
    }
}

// "Try again" stays where it is while the keyring is asked and while its dialog is open, so the
// keyboard stays on it (a second Space must not reach the switch below it), and the result is said.
TEST_F(CompanionCardTest, tryAgainKeepsTheKeyboardThroughACheck)
{
    secrets.seed(std::string(companion::CompanionPairingCode::service), "ana", "424242");
    secrets.failWith(platform::SecretsStatus::interactionNotAllowed, testing::FakeSecrets::Operation::get);
    showSection(app::SettingsSection::companion);
    const auto note = *CompanionCard::keyringNote({{}, Source::unknown, keyringFailing(platform::SecretsStatus::interactionNotAllowed)});
    waitForText(note);
    ASSERT_TRUE(tabTo(CompanionCard::tryAgainTitle));
    const auto place = drawn(CompanionCard::tryAgainTitle)->frame;

    secrets.hold();
    press(Qt::Key_Space);
    waitForText(CompanionCard::askingText);
    EXPECT_EQ(focusedLabel(), CompanionCard::tryAgainTitle) << "in place while the keyring works";
    EXPECT_EQ(drawn(CompanionCard::tryAgainTitle)->frame, place);
    press(Qt::Key_Space); // pressed again meanwhile: nothing else is reached
    EXPECT_TRUE(companion->isEnabled());
    secrets.prompting = true;
    secrets.changedSignal.emit(); // the unlock dialog opens
    waitForText(CompanionCard::waitingText);
    EXPECT_EQ(focusedLabel(), CompanionCard::tryAgainTitle) << "in place while the dialog is open";
    EXPECT_EQ(drawn(CompanionCard::tryAgainTitle)->frame, place);
    press(Qt::Key_Space);
    EXPECT_TRUE(companion->isEnabled());
    secrets.prompting = false;
    secrets.failures.clear();
    secrets.release();
    secrets.changedSignal.emit(); // unlocked
    waitForText("424242");
    EXPECT_EQ(SceneHarness::announced(), std::vector<std::string>{"Pairing code 4 2 4 2 4 2"});
    EXPECT_FALSE(drawn(CompanionCard::tryAgainTitle)) << "nothing left to try";
    EXPECT_EQ(focusedLabel(), "New code") << "not the switch, which a second Space would turn off";
    press(Qt::Key_Space);
    EXPECT_TRUE(companion->isEnabled()) << "a second Space makes a new code, never turns sync off";
}

// While the keyring's dialog for "New code" is open, however long, the card says it waits for it;
// the person's answer then ends it: the new code, or why none was made, shown and said once.
TEST_F(CompanionCardTest, newCodeWaitsForTheKeyringsDialogAndEndsWithItsAnswer)
{
    showSection(app::SettingsSection::companion);
    waitForCode();
    const std::string old = pairingCode.current();
    for (const bool answered : {false, true}) {
        SCOPED_TRACE(answered ? "answered" : "cancelled");
        secrets.failures.clear();
        if (!answered)
            secrets.failWith(platform::SecretsStatus::userCanceled, testing::FakeSecrets::Operation::set);
        secrets.hold();
        clickText("New code");
        waitForText(CompanionCard::renewingText);
        secrets.prompting = true;
        secrets.changedSignal.emit();
        waitForText(CompanionCard::waitingText);
        EXPECT_FALSE(drawn(CompanionCard::renewingText));
        secrets.prompting = false;
        secrets.release();
        secrets.changedSignal.emit(); // the dialog closed
        if (answered) {
            waitForCode(old);
            EXPECT_EQ(SceneHarness::announced(),
                      std::vector<std::string>{"New pairing code " + CompanionCard::spokenCode(pairingCode.current())});
        } else {
            const auto note = *CompanionCard::keyringNote(
                {old, Source::stored, keyringFailing(platform::SecretsStatus::userCanceled), Pairing::Renewal::notMade});
            waitForText(note);
            EXPECT_EQ(SceneHarness::announced(), std::vector<std::string>{note});
            EXPECT_TRUE(drawn(old));
        }
        EXPECT_FALSE(drawn(CompanionCard::waitingText));
    }
}

TEST_F(CompanionCardTest, withoutAKeyringTheCodeLastsUntilQuitUntilOneIsThere)
{
    secrets.failWith(platform::SecretsStatus::noService);
    showSection(app::SettingsSection::companion);
    waitForCode();
    const std::string code = pairingCode.current();
    EXPECT_TRUE(drawn(CompanionCard::inMemoryNote));
    EXPECT_TRUE(drawn(CompanionCard::tryAgainTitle));

    // A keyring was started: "Try again" keeps the same code there.
    secrets.failures.clear();
    clickText(CompanionCard::tryAgainTitle);
    runMain([this] {
        fixture->main.drain();
        settle();
        return !drawn(CompanionCard::inMemoryNote) && !drawn(CompanionCard::askingText);
    });
    EXPECT_TRUE(drawn(code));
    ASSERT_EQ(secrets.items.size(), 1u);
    EXPECT_EQ(secrets.items[0].secret, code);
}

// Built ahead, hidden, with the rest of the settings pane, the card asks the keyring nothing:
// only showing it does.
TEST_F(CompanionCardTest, aCardBuiltAheadAsksTheKeyringNothingUntilItShows)
{
    model->activeTab = app::AppTab::overview;
    model->settingsSection = app::SettingsSection::companion;
    show(ui::component(DashboardView{}).environment<CompanionSettingsKey>(companion), {1140, 780});
    runMain();
    advance(DashboardView::settingsBuildAhead * 2);
    runMain();
    secrets.changedSignal.emit(); // nor does a change of the keyring
    runMain();
    EXPECT_TRUE(secrets.calls.empty());

    model->activeTab = app::AppTab::settings;
    runMain(); // the pane fades in
    waitForCode();
    EXPECT_FALSE(secrets.calls.empty());
}

// "New code" says it is at work while the keyring takes its time, and always ends in a result that
// is shown and said: the new code, or why none was made, with the code in use kept.
TEST_F(CompanionCardTest, aNewCodeSaysItIsBeingMadeAndWhenItCouldNotBe)
{
    showSection(app::SettingsSection::companion);
    waitForCode();
    const std::string old = pairingCode.current();

    secrets.hold();
    clickText("New code");
    waitForText(CompanionCard::renewingText);
    secrets.release();
    waitForCode(old);
    EXPECT_FALSE(drawn(CompanionCard::renewingText));
    EXPECT_EQ(announcements, 1);

    const std::string current = pairingCode.current();
    for (const auto status : {platform::SecretsStatus::interactionNotAllowed, platform::SecretsStatus::failed}) {
        SCOPED_TRACE(status);
        secrets.failures.clear();
        secrets.failWith(status, testing::FakeSecrets::Operation::set);
        clickText("New code");
        const auto note =
            CompanionCard::keyringNote({current, Source::stored, keyringFailing(status), Pairing::Renewal::notMade});
        ASSERT_TRUE(note);
        waitForText(*note);
        EXPECT_NE(note->find("no new code was made; the code above still pairs"), std::string::npos);
        EXPECT_EQ(SceneHarness::announced(), std::vector<std::string>{*note});
        EXPECT_TRUE(drawn(current));
        EXPECT_EQ(pairingCode.current(), current);

        // The dismissed prompt closing makes the card read again: the code, known, answers from
        // memory, and the note of what "New code" could not do stays with its "Try again".
        secrets.changedSignal.emit();
        runMain();
        EXPECT_TRUE(drawn(*note));
        EXPECT_TRUE(drawn(CompanionCard::tryAgainTitle));
    }
    EXPECT_EQ(announcements, 1) << "nothing changed to tell the publisher";
}

// "New code" keeps the keyboard while the keyring makes the code and after, its ring showing.
TEST_F(CompanionCardTest, newCodeKeepsTheKeyboard)
{
    showSection(app::SettingsSection::companion);
    waitForCode();
    const std::string old = pairingCode.current();
    ASSERT_TRUE(tabTo("New code"));
    press(Qt::Key_Space);
    waitForCode(old);
    EXPECT_EQ(focusedLabel(), "New code");
    EXPECT_TRUE(scene.isFocusVisible());
}

// The switch turned off on a disk that refuses the write: the publisher stops for this run all the
// same, and the card says the choice was not saved.
TEST_F(CompanionCardTest, anOffThatCannotBeSavedStillStopsThePublisherAndIsSaid)
{
    startPublisher();
    showSection(app::SettingsSection::companion);
    waitForCode();
    const auto port = companion->port();
    ASSERT_GT(port, 0);

    defaults->failWrites = platform::Error{"posix", EROFS, "Could not write defaults.json: Read-only file system"};
    clickSwitch("Companion sync on this network");
    EXPECT_EQ(announcements, 1);
    EXPECT_FALSE(companion->isEnabled());
    EXPECT_EQ(companion->port(), 0) << "the publisher stopped";
    EXPECT_FALSE(drawn("Pairing code"));
    EXPECT_TRUE(drawn("Could not save the setting: Could not write defaults.json: Read-only file system"));
    EXPECT_EQ(request(std::uint16_t(port), "GET /ping HTTP/1.1\r\n\r\n"), "<no connection>");
}

TEST_F(CompanionCardTest, theSwitchStoresTheSettingAndTellsThePublisher)
{
    startPublisher();
    showSection(app::SettingsSection::companion);
    waitForCode();
    const auto listening = defaults->integer(CompanionPublisher::portKey);
    ASSERT_TRUE(listening);
    EXPECT_TRUE(drawn(CompanionCard::advertisingLine(advertiser.status(), *listening)));

    clickSwitch("Companion sync on this network");
    EXPECT_EQ(defaults->boolean(CompanionPublisher::enabledKey), false);
    EXPECT_EQ(announcements, 1);
    EXPECT_FALSE(defaults->integer(CompanionPublisher::portKey)) << "the publisher stopped";
    EXPECT_FALSE(drawn("Pairing code"));

    clickSwitch("Companion sync on this network");
    EXPECT_EQ(defaults->boolean(CompanionPublisher::enabledKey), true);
    EXPECT_EQ(announcements, 2);
    const auto relistening = defaults->integer(CompanionPublisher::portKey);
    ASSERT_TRUE(relistening);
    EXPECT_TRUE(drawn(CompanionCard::advertisingLine(advertiser.status(), *relistening))) << "the new listener's port";
}

TEST_F(CompanionCardTest, aNewCodeShowsAtOnceAndThePreviousCodeIsRefused)
{
    startPublisher();
    const auto port = std::uint16_t(*defaults->integer(CompanionPublisher::portKey));
    showSection(app::SettingsSection::companion);
    waitForCode();
    const std::string old = pairingCode.current();
    EXPECT_EQ(old, "004711") << "six digits, leading zeros kept";
    EXPECT_TRUE(SceneHarness::announced().empty()) << "the code that was there is no news";

    clickText("New code");
    waitForCode(old);
    const std::string renewed = pairingCode.current();
    EXPECT_NE(renewed, old);
    EXPECT_FALSE(drawn(old));
    EXPECT_EQ(SceneHarness::announced(),
              std::vector<std::string>{"New pairing code " + CompanionCard::spokenCode(renewed)});
    EXPECT_EQ(CompanionCard::spokenCode("004711"), "0 0 4 7 1 1");
    EXPECT_EQ(announcements, 1);
    EXPECT_TRUE(publisher) << "a running listener keeps running";
    EXPECT_EQ(defaults->integer(CompanionPublisher::portKey), port);

    const std::string reply = request(port, "GET /snapshot?token=" + old + " HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(reply.starts_with("HTTP/1.1 403")) << reply;
}

} // namespace
} // namespace tarnwick::dashboard
