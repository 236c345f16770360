#include "dashboard/settings/ProvidersCard.h"

#include "DashboardScene.h"
#include "dashboard/DashboardView.h"
#include "dashboard/frame/PaneFrame.h"
#include "dashboard/settings/ProviderBranding.h"
#include "dashboard/settings/ProviderGridLayout.h"
#include "dashboard/settings/ProviderTile.h"
#include "design/TarnwickType.h"
#include "fakes/FakeSecrets.h"
#include "fakes/FakeUserDefaults.h"
#include "limits/ConnectedProvidersStore.h"
#include "limits/ProviderCatalog.h"
#include "ui/paint/DisplayListPainter.h"
#include "ui/paint/RenderCache.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

namespace tarnwick::dashboard {
namespace {

using limits::ConnectedProvidersStore;
using testing::FakeSecrets;

constexpr const char* account = "tester";

// One store over fakes for the whole process (the shared store is never freed); each test
// starts with empty fakes.
struct StoreFakes
{
    testing::FakeUserDefaults defaults;
    FakeSecrets secrets;

    static StoreFakes& installed()
    {
        static StoreFakes* fakes = [] {
            auto* made = new StoreFakes;
            ConnectedProvidersStore::replaceShared(
                std::make_unique<ConnectedProvidersStore>(made->defaults, made->secrets, account));
            return made;
        }();
        return *fakes;
    }
};

class ProvidersCardTest : public DashboardScene
{
protected:
    ProvidersCardTest() : fakes(StoreFakes::installed())
    {
        // The card asks the keyring once it shows, on the settings tab.
        model = fixture->makeModel();
        model->activeTab = app::AppTab::settings;
        fakes.secrets.items.clear();
        fakes.secrets.calls.clear();
        fakes.secrets.failures.clear();
        fakes.defaults.values.clear();
        fakes.defaults.failWrites.reset();
    }
    ~ProvidersCardTest() override
    {
        fakes.secrets.release();
        keys.reset();
    }

    ConnectedProvidersStore& store() { return ConnectedProvidersStore::shared(); }
    std::optional<std::string> storedKey(const std::string& id) { return store().apiKey(id); }

    // The built-in catalogue, or two connectable providers when asked, once the keyring answered; a
    // click on a tile opens its page on the fixture's desktop.
    void showCard(bool twoConnectable = false, design::ColorScheme scheme = design::ColorScheme::light,
                  double width = 1100)
    {
        ProvidersCard card;
        card.openHomepage = [this](const std::string& id, std::function<void(const std::string&)> failed) {
            ProviderBranding::openHomepage(id, fixture->desktop, std::move(failed));
        };
        if (twoConnectable)
            card.providers = {
                {"alpha", "Alpha", "6E7CF0", limits::ProviderAuth::apiKey, limits::ProviderConnectivity::connectable},
                {"beta", "Beta", "E64980", limits::ProviderAuth::apiKey, limits::ProviderConnectivity::connectable}};
        show(withKeys(ui::component(card).frame({.width = width})), {width, 900}, scheme);
        settleKeys();
    }
    // The provider keys over the shared store, answering on the current fixture's main thread.
    ui::View withKeys(ui::View view)
    {
        keys = std::make_shared<limits::ProviderKeys>(store(), fixture->main);
        return view.environment<ProviderKeysKey>(keys);
    }
    // Whether a tile waits for the keyring.
    bool waiting()
    {
        return drawn(ProviderTile::checkingText) || drawn(ProvidersCard::savingText) ||
               drawn(ProvidersCard::removingText);
    }
    // Runs the keyring's answers on the main thread until no tile waits.
    void settleKeys()
    {
        EXPECT_TRUE(fixture->runUntil([this] {
            fixture->main.drain();
            settle();
            return !waiting();
        }));
        settle();
        advance(2);
    }
    void clickAndSettle(const std::string& text)
    {
        clickText(text);
        settleKeys();
    }

    std::vector<ui::TextInputSlot> inputs() { return scene.textInputs(); }
    void submit()
    {
        ASSERT_EQ(inputs().size(), 1u);
        inputs()[0].options.onSubmit();
        settle();
        settleKeys();
    }
    void type(const std::string& text)
    {
        ASSERT_EQ(inputs().size(), 1u);
        inputs()[0].text.set(text);
        settle();
    }
    void hover(QPointF point)
    {
        scene.pointerMoved(point);
        settle();
        advance(2);
    }
    QRectF tileFrame(const std::string& id, int token = 0)
    {
        const auto frame = scene.frameOf(ui::IdKey(id + "-" + std::to_string(token)));
        EXPECT_TRUE(frame) << id;
        return frame.value_or(QRectF());
    }

    StoreFakes& fakes;
    std::shared_ptr<limits::ProviderKeys> keys;
};

TEST_F(ProvidersCardTest, listsTheCatalogue)
{
    showCard();
    EXPECT_EQ(ProvidersCard::title(35), "Providers · 35 known");
    EXPECT_TRUE(drawn("PROVIDERS · 35 KNOWN")); // the card shows titles upper-cased
    for (const auto& descriptor : limits::ProviderCatalog::all())
        EXPECT_TRUE(drawn(descriptor.name())) << descriptor.name();
    EXPECT_TRUE(drawn("Live"));
    EXPECT_TRUE(drawn("Read from local files"));
    EXPECT_TRUE(drawn("Adapter coming"));
    EXPECT_TRUE(drawn("Connect"));
    // The card's 1068 points inside its padding hold six columns.
    EXPECT_NEAR(tileFrame("codex").width(), ProviderGridLayout::columnWidth(1068), 1e-9);
    EXPECT_DOUBLE_EQ(tileFrame("claude").left() - tileFrame("codex").left(), tileFrame("codex").width() + 10);
    EXPECT_DOUBLE_EQ(tileFrame("opencode").left(), tileFrame("codex").left());
    EXPECT_GT(tileFrame("opencode").top(), tileFrame("codex").bottom());
}

// Every tile's name and sign-in read whole, at the card's width in a 1400-point window and in the
// narrowest column the grid makes.
TEST_F(ProvidersCardTest, everyNameAndSignInFitsItsTile)
{
    for (const double width : {1400.0 - SidebarView::width - 2 * PaneFrame::inset, 2 * 178.0 - 10 + 32})
    {
        SCOPED_TRACE(width);
        showCard(false, design::ColorScheme::light, width);
        for (const auto& descriptor : limits::ProviderCatalog::all()) {
            EXPECT_TRUE(drawn(descriptor.name())) << descriptor.name();
            EXPECT_TRUE(drawn(std::string(limits::label(descriptor.auth)))) << descriptor.name();
        }
        for (const auto& text : scene.displayList().texts())
            EXPECT_FALSE(text.text.ends_with("\u2026")) << text.text;
    }
}

TEST_F(ProvidersCardTest, savingStoresTheKeyAsTypedAndRebuildsEveryTile)
{
    showCard();
    const auto refreshes = fixture->limits.forces.size();
    clickText("Connect");
    ASSERT_EQ(inputs().size(), 1u);
    EXPECT_EQ(inputs()[0].options.placeholder, "Paste API key");
    EXPECT_TRUE(inputs()[0].options.secure);
    ASSERT_TRUE(inputs()[0].options.focused);
    EXPECT_TRUE(inputs()[0].options.focused->get()); // ready for the paste
    type("   ");
    clickAndSettle("Save");

    EXPECT_EQ(storedKey("openrouter"), "   ");
    EXPECT_TRUE(store().isEnabled("openrouter"));
    EXPECT_TRUE(inputs().empty());
    EXPECT_TRUE(drawn("Connected"));
    EXPECT_TRUE(drawn("Remove"));
    EXPECT_EQ(announced(), std::vector<std::string>{"OpenRouter key saved"});
    // Every tile took a new identity.
    for (const auto& descriptor : limits::ProviderCatalog::all()) {
        EXPECT_TRUE(scene.frameOf(ui::IdKey(descriptor.id() + "-1"))) << descriptor.id();
        EXPECT_FALSE(scene.frameOf(ui::IdKey(descriptor.id() + "-0"))) << descriptor.id();
    }
    EXPECT_EQ(fixture->limits.forces.size(), refreshes); // no limits refresh

    clickAndSettle("Remove");
    EXPECT_EQ(storedKey("openrouter"), std::nullopt);
    EXPECT_FALSE(store().isEnabled("openrouter"));
    EXPECT_TRUE(drawn("Connect"));
    EXPECT_TRUE(scene.frameOf(ui::IdKey("openrouter-2")));
    EXPECT_EQ(fixture->limits.forces.size(), refreshes);
    EXPECT_EQ(announced(), std::vector<std::string>{"OpenRouter key removed"});
}

TEST_F(ProvidersCardTest, escapeInTheKeyFieldClosesItAndGivesFocusBackToConnect)
{
    showCard(true);
    clickText("Connect"); // alpha's
    type("half a key");
    ASSERT_TRUE(inputs()[0].options.onCancel);
    inputs()[0].options.onCancel();
    settle();
    EXPECT_TRUE(inputs().empty());
    const auto focused = scene.focusedFrame();
    ASSERT_TRUE(focused) << "focus stays in the tile";
    EXPECT_TRUE(tileFrame("alpha").contains(*focused));
    std::string focusedLabel;
    for (const auto& e : scene.accessibilityElements())
        if (e.focused)
            focusedLabel = e.label;
    EXPECT_EQ(focusedLabel, "Connect");
    // Opened again, the field starts empty.
    clickText("Connect");
    ASSERT_EQ(inputs().size(), 1u);
    EXPECT_EQ(inputs()[0].text.get(), "");
}

// A save or a removal makes every tile anew: the keyboard lands on the button the result leaves in
// the same tile, its ring showing, not somewhere else on the page.
TEST_F(ProvidersCardTest, focusLandsInTheSameTileAfterEachResult)
{
    const struct
    {
        const char* name;
        bool stored; // alpha holds a key first
        std::function<void()> act;
        const char* lands;
        std::optional<std::string> key; // alpha's afterwards
    } cases[] = {
        {"Remove", true, [this] { ASSERT_TRUE(tabTo("Remove")); press(Qt::Key_Space); settleKeys(); }, "Connect",
         std::nullopt},
        {"Return in the key field", false,
         [this] {
             ASSERT_TRUE(tabTo("Connect"));
             press(Qt::Key_Space);
             type("sk-alpha");
             submit();
         },
         "Remove", "sk-alpha"},
        {"Save", false,
         [this] {
             ASSERT_TRUE(tabTo("Connect"));
             press(Qt::Key_Space);
             type("sk-alpha");
             ASSERT_TRUE(tabTo("Save"));
             press(Qt::Key_Space);
             settleKeys();
         },
         "Remove", "sk-alpha"},
        {"Escape in the key field", false,
         [this] {
             ASSERT_TRUE(tabTo("Connect"));
             press(Qt::Key_Space);
             type("half a key");
             inputs()[0].options.onCancel();
             settle();
         },
         "Connect", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene.setContent({}); // a card of its own, not the last one's state
        settle();
        (void)store().setAPIKey(std::nullopt, "alpha");
        if (c.stored)
            ASSERT_TRUE(store().setAPIKey("stored", "alpha").ok());
        showCard(true);
        c.act();
        EXPECT_EQ(storedKey("alpha"), c.key);
        EXPECT_EQ(focusedLabel(), c.lands);
        EXPECT_TRUE(scene.isFocusVisible());
        const auto focused = scene.focusedFrame();
        ASSERT_TRUE(focused);
        bool inAlpha = false;
        for (int token = 0; token < 4; ++token)
            if (const auto tile = scene.frameOf(ui::IdKey("alpha-" + std::to_string(token))))
                inAlpha = inAlpha || tile->contains(*focused);
        EXPECT_TRUE(inAlpha) << "focus stays in alpha's tile";
        // Landed, the button holds focus like any other: Tab moves on, and a later rebuild leaves it there.
        ASSERT_TRUE(scene.moveFocus(true));
        settle();
        const auto next = scene.focusedFrame();
        EXPECT_NE(next, focused);
        scene.invalidate();
        settle();
        EXPECT_EQ(scene.focusedFrame(), next);
    }
}

// A tile without buttons of its own is one element, read as a sentence, and one Tab stop whose
// Space opens the provider's page; a tile with buttons leaves them elements of their own.
TEST_F(ProvidersCardTest, aTileReadsAsOneElementAndTheKeyboardReachesIt)
{
    EXPECT_TRUE(store().setAPIKey("stored", "openrouter").ok());
    showCard();
    const auto element = [this](const std::string& label) -> std::optional<ui::AccessibilityElement> {
        for (const auto& e : scene.accessibilityElements())
            if (e.label == label)
                return e;
        return std::nullopt;
    };
    const struct
    {
        const char* label;
        bool focusable;
    } tiles[] = {
        {"Codex, sign-in, live", true},
        {"Cursor, local files, read from local files", true},
    };
    for (const auto& tile : tiles) {
        SCOPED_TRACE(tile.label);
        const auto e = element(tile.label);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->focusable, tile.focusable);
        EXPECT_TRUE(e->children.empty()) << "its texts are read as part of it";
    }
    EXPECT_TRUE(element("Remove")) << "a tile's own buttons stay elements";
    const auto cataloged = std::find_if(limits::ProviderCatalog::all().begin(), limits::ProviderCatalog::all().end(),
                                        [](const auto& d) {
                                            return d.connectivity == limits::ProviderConnectivity::cataloged;
                                        });
    ASSERT_NE(cataloged, limits::ProviderCatalog::all().end());
    const std::string coming = ProviderTile::accessibilityLabel(*cataloged, false, false, {});
    EXPECT_TRUE(coming.ends_with(", adapter coming")) << coming;
    EXPECT_TRUE(element(coming));

    ASSERT_TRUE(tabTo("Codex, sign-in, live"));
    press(Qt::Key_Space);
    EXPECT_EQ(fixture->desktop.openedUrls, std::vector<std::string>{"https://openai.com/codex"});
}

// A tile's texts sit on its own surface over the card: each reads at 4.5:1 there, in both schemes.
TEST_F(ProvidersCardTest, everyTileTextReadsOnTheTile)
{
    EXPECT_TRUE(store().setAPIKey("stored", "openrouter").ok());
    for (const auto scheme : {design::ColorScheme::light, design::ColorScheme::dark}) {
        SCOPED_TRACE(scheme == design::ColorScheme::dark ? "dark" : "light");
        const auto& palette = design::TarnwickPalette::resolve(scheme);
        showCard(false, scheme);
        std::set<std::string> checked;
        for (const auto& descriptor : limits::ProviderCatalog::all()) {
            const QRectF tile = tileFrame(descriptor.id());
            for (const auto& text : scene.displayList().texts()) {
                // Letters drawn on a provider's own mark are not on the tile's surface.
                if (!tile.contains(text.frame) || text.opacity <= 0 || text.text.size() <= 2 || text.text == "Connect")
                    continue;
                SCOPED_TRACE(text.text);
                ASSERT_NE(text.paint.color(), nullptr);
                EXPECT_GE(palette.contrast(*text.paint.color(), ProviderTile::onTile(palette)),
                          design::TarnwickPalette::textContrast);
                checked.insert(text.text);
            }
        }
        for (const char* seen : {"Sign-in", "API key", "Live", "Adapter coming", "Read from local files", "Remove"})
            EXPECT_TRUE(checked.contains(seen)) << seen;
    }
}

TEST_F(ProvidersCardTest, eachButtonOfATileSaysWhatItDoesNotWhatTheTileDoes)
{
    EXPECT_TRUE(store().setAPIKey("stored", "alpha").ok());
    showCard(true);
    const auto hints = [&] {
        std::map<std::string, std::string> found;
        for (const auto& e : scene.accessibilityElements())
            if (ui::hasTrait(e.traits, ui::AccessibilityTraits::button))
                found[e.label] = e.hint;
        return found;
    };
    EXPECT_EQ(hints()["Remove"], ProviderTile::removeHelp("Alpha"));
    EXPECT_EQ(hints()["Connect"], ProviderTile::connectHelp("Beta"));
    clickText("Connect");
    type("sk-beta");
    EXPECT_EQ(hints()["Save"], ProviderTile::saveHelp("Beta"));
}

TEST_F(ProvidersCardTest, returnWithAnEmptyDraftDeletesTheKey)
{
    // Enabled, but the keyring kept no key: the tile offers Connect again.
    EXPECT_TRUE(store().setEnabled("openrouter", true).ok());
    showCard();
    clickText("Connect");
    fakes.secrets.calls.clear();
    submit();
    EXPECT_FALSE(store().isEnabled("openrouter"));
    ASSERT_FALSE(fakes.secrets.calls.empty());
    EXPECT_EQ(fakes.secrets.calls[0].operation, FakeSecrets::Operation::remove);
    EXPECT_EQ(fakes.secrets.calls[0].service, ConnectedProvidersStore::service("openrouter"));
    EXPECT_TRUE(inputs().empty());
}

TEST_F(ProvidersCardTest, theSaveButtonWaitsForAKey)
{
    showCard();
    clickText("Connect");
    fakes.secrets.calls.clear();
    clickText("Save");
    EXPECT_TRUE(fakes.secrets.calls.empty());
    EXPECT_EQ(inputs().size(), 1u);
}

TEST_F(ProvidersCardTest, aKeyWithALineBreakIsRefusedInTheTile)
{
    showCard();
    clickText("Connect");
    for (const char* key : {"sk-one\nsk-two", "sk-one\r"}) {
        SCOPED_TRACE(key);
        type(key);
        submit();
        EXPECT_EQ(storedKey("openrouter"), std::nullopt);
        EXPECT_FALSE(store().isEnabled("openrouter"));
        ASSERT_EQ(inputs().size(), 1u); // still open, for the key pasted again
        EXPECT_EQ(inputs()[0].text.get(), "");
        EXPECT_TRUE(drawn(std::string(ProvidersCard::lineBreakRefusal)));
        EXPECT_EQ(announced(), std::vector<std::string>{std::string(ProvidersCard::lineBreakRefusal)});
    }
    type("sk-one");
    submit();
    EXPECT_EQ(storedKey("openrouter"), "sk-one");
    EXPECT_FALSE(drawn(std::string(ProvidersCard::lineBreakRefusal)));
}

TEST_F(ProvidersCardTest, aSecondConnectClosesTheFirstAndClearsTheDraft)
{
    showCard(true);
    EXPECT_TRUE(drawn("PROVIDERS · 2 KNOWN"));
    clickText("Connect");
    ASSERT_EQ(inputs().size(), 1u);
    EXPECT_TRUE(tileFrame("alpha").contains(inputs()[0].frame));
    type("half a key");
    clickText("Connect"); // beta's: alpha's button gave way to its field
    ASSERT_EQ(inputs().size(), 1u);
    EXPECT_TRUE(tileFrame("beta").contains(inputs()[0].frame));
    EXPECT_EQ(inputs()[0].text.get(), "");
}

TEST_F(ProvidersCardTest, removingAnotherKeyKeepsTheOpenField)
{
    EXPECT_TRUE(store().setAPIKey("stored", "alpha").ok());
    showCard(true);
    clickText("Connect"); // beta's
    type("typed");
    clickAndSettle("Remove"); // alpha's
    ASSERT_EQ(inputs().size(), 1u);
    EXPECT_TRUE(tileFrame("beta", 1).contains(inputs()[0].frame));
    EXPECT_EQ(inputs()[0].text.get(), "typed");
    EXPECT_EQ(storedKey("alpha"), std::nullopt);
}

TEST_F(ProvidersCardTest, aKeyringThatDoesNotAnswerNeverHoldsTheWindow)
{
    EXPECT_TRUE(store().setAPIKey("stored", "alpha").ok());
    fakes.secrets.hold();
    // Drawn at once, the keyring's answer still out.
    ProvidersCard card;
    card.providers = {
        {"alpha", "Alpha", "6E7CF0", limits::ProviderAuth::apiKey, limits::ProviderConnectivity::connectable}};
    show(withKeys(ui::component(card).frame({.width = 1100})), {1100, 900});
    EXPECT_TRUE(drawn(ProviderTile::checkingText));
    EXPECT_FALSE(drawn("Connect"));
    fakes.secrets.release();
    settleKeys();
    EXPECT_TRUE(drawn("Connected"));

    // Removing waits the same way, with the tile saying so.
    fakes.secrets.hold();
    clickText("Remove");
    fixture->main.drain();
    settle();
    EXPECT_TRUE(drawn(ProvidersCard::removingText));
    fakes.secrets.release();
    settleKeys();
    EXPECT_TRUE(drawn("Connect"));
    EXPECT_FALSE(store().isEnabled("alpha"));
}

TEST_F(ProvidersCardTest, aKeyTheKeyringRefusesKeepsTheFieldOpenWithTheReason)
{
    showCard(true);
    clickText("Connect"); // alpha's
    type("sk-alpha");
    fakes.secrets.failWith(platform::SecretsStatus::noService, FakeSecrets::Operation::set);
    fakes.secrets.hold();
    clickText("Save");
    fixture->main.drain();
    settle();
    EXPECT_TRUE(drawn(ProvidersCard::savingText));
    fakes.secrets.release();
    settleKeys();

    EXPECT_TRUE(drawn("Could not save the key: no keyring is running"));
    EXPECT_EQ(announced(), std::vector<std::string>{"Could not save the key: no keyring is running"});
    EXPECT_FALSE(store().isEnabled("alpha"));
    ASSERT_EQ(inputs().size(), 1u) << "still open, with what was typed";
    EXPECT_EQ(inputs()[0].text.get(), "sk-alpha");
    EXPECT_FALSE(drawn("Connected"));

    fakes.secrets.failures.clear();
    clickAndSettle("Save");
    EXPECT_TRUE(store().isEnabled("alpha"));
    EXPECT_EQ(storedKey("alpha"), "sk-alpha");
    EXPECT_FALSE(drawn("Could not save the key: no keyring is running"));
    EXPECT_TRUE(inputs().empty());
}

// An enabled list that cannot be saved (a read-only disk): saving a key says so and leaves the
// provider off with its field open; removing says so and leaves it connected.
TEST_F(ProvidersCardTest, anEnabledListThatCannotBeSavedIsSaidAndTheOldStateKept)
{
    const platform::Error readOnly{"posix", EROFS, "Could not write defaults.json: Read-only file system"};
    const std::string said = "Could not save the setting: " + readOnly.message;
    showCard(true);
    clickText("Connect"); // alpha's
    type("sk-alpha");
    fakes.defaults.failWrites = readOnly;
    clickAndSettle("Save");
    EXPECT_TRUE(drawn(said));
    EXPECT_FALSE(store().isEnabled("alpha"));
    EXPECT_EQ(inputs().size(), 1u);

    fakes.defaults.failWrites.reset();
    clickAndSettle("Save");
    EXPECT_TRUE(store().isEnabled("alpha"));
    EXPECT_TRUE(drawn("Connected"));

    fakes.defaults.failWrites = readOnly;
    clickAndSettle("Remove");
    EXPECT_TRUE(drawn(said));
    EXPECT_TRUE(store().isEnabled("alpha"));
    EXPECT_EQ(storedKey("alpha"), "sk-alpha");
    EXPECT_TRUE(drawn("Connected"));
    fakes.defaults.failWrites.reset();
}

// A keyring that cannot say which providers hold a key is named as it is, with what the user can
// do and "Try again"; the line goes once the keyring answers, after a click or on its own change.
TEST_F(ProvidersCardTest, aKeyringThatCannotBeAskedIsNamedAndFollowed)
{
    const struct
    {
        long status;
        const char* reason;
        const char* advice;
    } cases[] = {
        {platform::SecretsStatus::noService, "no keyring is running", "Start a keyring"},
        {platform::SecretsStatus::serviceAway, "the keyring is not answering right now", "It may be restarting"},
        {platform::SecretsStatus::interactionNotAllowed, "the keyring is locked", "Unlock it when your desktop asks"},
        {platform::SecretsStatus::timedOut, "the keyring did not answer", "Choose Try again in a moment"},
        {platform::SecretsStatus::failed, "the keyring failed (Keyring access failed)", "Choose Try again;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_TRUE(store().setAPIKey("sk-alpha", "alpha").ok());
        fakes.secrets.failures.clear();
        fakes.secrets.failWith(c.status, FakeSecrets::Operation::get);
        fakes.secrets.failWith(c.status, FakeSecrets::Operation::list);
        showCard(true);
        const std::string line =
            ProvidersCard::checkFailureText({std::string(platform::SecretsStatus::domain), c.status, "Keyring access failed"});
        EXPECT_TRUE(line.starts_with(std::string("Could not check which providers hold a key: ") + c.reason + ". "));
        EXPECT_NE(line.find(c.advice), std::string::npos);
        EXPECT_TRUE(drawn(line));
        // Alpha, enabled, may hold a key the keyring cannot give: never "Connect" there.
        const auto unknown = ProvidersCard::unreadableText(
            {std::string(platform::SecretsStatus::domain), c.status, "Keyring access failed"});
        EXPECT_TRUE(drawn(unknown));
        ASSERT_TRUE(drawn("Connect")) << "beta's";
        EXPECT_FALSE(tileFrame("alpha").intersects(drawn("Connect")->frame));

        clickAndSettle("Try again");
        // The check runs on the keyring's worker: its result may come after the click has settled.
        EXPECT_TRUE(fixture->runUntil([&] {
            fixture->main.drain();
            settle();
            return !announced().empty();
        }));
        EXPECT_TRUE(drawn(line)) << "still so";
        EXPECT_EQ(announced(), std::vector<std::string>{line});

        // The keyring answers again (unlocked, started): the card follows without a click.
        fakes.secrets.failures.clear();
        fakes.secrets.changedSignal.emit();
        EXPECT_TRUE(fixture->runUntil([&] {
            fixture->main.drain();
            settle();
            return !drawn(line);
        }));
        settleKeys();
        EXPECT_TRUE(drawn("Connected"));
        EXPECT_FALSE(drawn("Try again"));
        scene.setContent({});
        settle();
    }
}

// A card made anew (Settings left and opened again) over a locked keyring starts from nothing known:
// the enabled provider says its key is unknown, never "Connect", until the keyring answers.
TEST_F(ProvidersCardTest, aRebuiltCardOverALockedKeyringNeverOffersConnectForAnEnabledProvider)
{
    EXPECT_TRUE(store().setAPIKey("sk-alpha", "alpha").ok());
    showCard(true);
    EXPECT_TRUE(drawn("Connected"));
    scene.setContent({});
    settle();

    fakes.secrets.failWith(platform::SecretsStatus::interactionNotAllowed);
    showCard(true);
    const auto unknown =
        ProvidersCard::unreadableText({std::string(platform::SecretsStatus::domain),
                                       platform::SecretsStatus::interactionNotAllowed, "The keyring is locked"});
    EXPECT_EQ(unknown, "Key unknown: the keyring is locked");
    EXPECT_TRUE(drawn(unknown));
    ASSERT_TRUE(drawn("Connect"));
    EXPECT_FALSE(tileFrame("alpha").intersects(drawn("Connect")->frame)) << "only beta, which is not enabled";
    EXPECT_FALSE(drawn("Connected"));

    fakes.secrets.failures.clear();
    fakes.secrets.changedSignal.emit();
    EXPECT_TRUE(fixture->runUntil([&] {
        fixture->main.drain();
        settle();
        return drawn("Connected").has_value();
    }));
    EXPECT_FALSE(drawn(unknown));
}

// "Try again" stays in place while the keyring is asked, so the keyboard stays on it: a second
// Space reaches no tile behind it, and the line does not move the grid.
TEST_F(ProvidersCardTest, tryAgainKeepsTheKeyboardThroughACheck)
{
    fakes.secrets.failWith(platform::SecretsStatus::interactionNotAllowed);
    showCard(true);
    ASSERT_TRUE(tabTo("Try again"));
    const auto place = drawn("Try again")->frame;
    const auto grid = tileFrame("alpha");

    fakes.secrets.hold();
    press(Qt::Key_Space);
    fixture->main.drain();
    settle();
    EXPECT_EQ(focusedLabel(), "Try again");
    EXPECT_EQ(drawn("Try again")->frame, place);
    EXPECT_EQ(tileFrame("alpha"), grid);
    press(Qt::Key_Space);
    EXPECT_TRUE(inputs().empty()) << "no tile's Connect was reached";
    fakes.secrets.release();
    EXPECT_TRUE(fixture->runUntil([&] {
        fixture->main.drain();
        settle();
        return !announced().empty();
    }));
    EXPECT_EQ(focusedLabel(), "Try again");
    EXPECT_EQ(fakes.secrets.calls.size(), 2u) << "one check at the start, one for the click";
}

// While the keyring's dialog for the card's own check is open, however long, the tiles whose key it
// is to tell say they wait for it (not "Checking…" or "Key unknown"), and the line is no failure;
// the person's answer then shows: the keys, or the locked keyring again. "Try again" keeps the
// keyboard meanwhile, and gone with nothing left to try, hands it to the card's heading.
TEST_F(ProvidersCardTest, aCheckWaitingForTheKeyringsDialogSaysSoInTheTiles)
{
    EXPECT_TRUE(store().setAPIKey("sk-alpha", "alpha").ok());
    const auto promptOpens = [&] {
        fakes.secrets.prompting = true;
        fakes.secrets.changedSignal.emit();
        EXPECT_TRUE(fixture->runUntil([&] {
            fixture->main.drain();
            settle();
            return drawn(ProvidersCard::waitingText).has_value();
        }));
    };
    const auto promptCloses = [&] {
        fakes.secrets.prompting = false;
        fakes.secrets.release();
        fakes.secrets.changedSignal.emit();
        settleKeys();
    };
    const auto waitingIn = [&](const std::string& id) {
        for (const auto& shown : scene.displayList().texts())
            if (shown.text == ProvidersCard::waitingText && shown.opacity > 0 && tileFrame(id).contains(shown.frame))
                return true;
        return false;
    };

    // A card made anew over a locked keyring: its first check meets the unlock dialog.
    fakes.secrets.hold();
    ProvidersCard card;
    card.providers = {
        {"alpha", "Alpha", "6E7CF0", limits::ProviderAuth::apiKey, limits::ProviderConnectivity::connectable},
        {"beta", "Beta", "E64980", limits::ProviderAuth::apiKey, limits::ProviderConnectivity::connectable}};
    show(withKeys(ui::component(card).frame({.width = 1100})), {1100, 900});
    promptOpens();
    EXPECT_TRUE(waitingIn("alpha"));
    EXPECT_TRUE(waitingIn("beta"));
    EXPECT_FALSE(drawn(ProviderTile::checkingText));
    EXPECT_TRUE(announced().empty());
    fakes.secrets.failWith(platform::SecretsStatus::interactionNotAllowed);
    promptCloses(); // dismissed
    const auto unknown =
        ProvidersCard::unreadableText({std::string(platform::SecretsStatus::domain),
                                       platform::SecretsStatus::interactionNotAllowed, "The keyring is locked"});
    EXPECT_TRUE(drawn(unknown));
    EXPECT_FALSE(drawn(ProvidersCard::waitingText));

    // "Try again" meets it once more: the unknown key waits for it, the known "Connect" stays.
    fakes.secrets.hold();
    ASSERT_TRUE(tabTo("Try again"));
    press(Qt::Key_Space);
    promptOpens();
    EXPECT_EQ(focusedLabel(), "Try again");
    EXPECT_TRUE(waitingIn("alpha"));
    EXPECT_FALSE(drawn(unknown));
    EXPECT_FALSE(drawn(ProvidersCard::checkFailureText({std::string(platform::SecretsStatus::domain),
                                                        platform::SecretsStatus::interactionNotAllowed, ""})));
    fakes.secrets.failures.clear();
    promptCloses(); // unlocked
    EXPECT_TRUE(fixture->runUntil([&] {
        fixture->main.drain();
        settle();
        return drawn("Connected").has_value();
    }));
    EXPECT_FALSE(drawn(ProvidersCard::waitingText));
    EXPECT_FALSE(drawn("Try again"));
    EXPECT_EQ(focusedLabel(), ProvidersCard::title(2))
        << "the heading, not a tile's Remove";
    press(Qt::Key_Space);
    EXPECT_TRUE(drawn("Connected")) << "a second Space removes nothing";
}

// A save that meets the keyring's dialog waits for it however long it stays open, says so in the
// tile, and ends with what the person chose: saved (no failure shown or said), or refused.
TEST_F(ProvidersCardTest, aSaveWaitsForTheKeyringsDialogAndEndsWithItsAnswer)
{
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "answered" : "dismissed");
        EXPECT_TRUE(store().setAPIKey(std::nullopt, "alpha").ok());
        fakes.secrets.failures.clear();
        if (!answered)
            fakes.secrets.failWith(platform::SecretsStatus::interactionNotAllowed, FakeSecrets::Operation::set);
        showCard(true);
        clickText("Connect"); // alpha's
        type("sk-alpha");
        fakes.secrets.hold();
        clickText("Save");
        fakes.secrets.prompting = true;
        fakes.secrets.changedSignal.emit();
        fixture->main.drain();
        settle();
        EXPECT_TRUE(drawn(ProvidersCard::waitingText));
        EXPECT_TRUE(announced().empty());

        fakes.secrets.prompting = false;
        fakes.secrets.release();
        fakes.secrets.changedSignal.emit();
        settleKeys();
        EXPECT_FALSE(drawn(ProvidersCard::waitingText));
        if (answered) {
            EXPECT_TRUE(drawn("Connected"));
            EXPECT_EQ(announced(), std::vector<std::string>{"Alpha key saved"});
            EXPECT_FALSE(drawn("Could not save the key: the keyring is locked"));
            EXPECT_TRUE(inputs().empty());
        } else {
            EXPECT_EQ(announced(), std::vector<std::string>{"Could not save the key: the keyring is locked"});
            EXPECT_EQ(inputs().size(), 1u);
        }
        scene.setContent({});
        settle();
    }
}

// Built ahead, hidden, with the settings pane, the card asks the keyring nothing until it shows.
TEST_F(ProvidersCardTest, aCardBuiltAheadAsksTheKeyringNothingUntilItShows)
{
    model->activeTab = app::AppTab::overview;
    ProvidersCard card;
    show(withKeys(ui::component(card).frame({.width = 1100})), {1100, 900});
    fixture->main.drain();
    settle();
    fakes.secrets.changedSignal.emit();
    fixture->main.drain();
    settle();
    EXPECT_TRUE(fakes.secrets.calls.empty());
    model->activeTab = app::AppTab::settings;
    settle();
    settleKeys();
    EXPECT_FALSE(fakes.secrets.calls.empty());
}

// The check the card makes as it first shows changes nothing drawn until the keyring answers, so
// the card is not built a second time for it.
TEST_F(ProvidersCardTest, theFirstCheckBuildsTheCardOnce)
{
    ProvidersCard card;
    scene.setContent(design::sednikTheme(withKeys(ui::component(card).frame({.width = 1100})),
                                         design::TarnwickStyle::theme()));
    scene.setContainerSize({1100, 900});
    scene.update();
    EXPECT_FALSE(scene.needsUpdate());
    EXPECT_TRUE(waiting());
    settleKeys();
    EXPECT_FALSE(fakes.secrets.calls.empty());
}

TEST_F(ProvidersCardTest, hoverShowsTheTooltipAndAClickOpensTheHomepage)
{
    showCard();
    const auto arrows = [&] {
        const auto symbols = scene.displayList().drawnOf<ui::SymbolOp>();
        return std::count_if(symbols.begin(), symbols.end(),
                             [](const auto& s) { return s.first->name == "arrow.up.right" && s.second.opacity > 0; });
    };
    EXPECT_EQ(arrows(), 0);
    const QRectF tile = tileFrame("openrouter");
    hover(tile.center());
    EXPECT_TRUE(fixture->desktop.openedUrls.empty());
    const auto host = drawn("openrouter.ai");
    ASSERT_TRUE(host);
    EXPECT_TRUE(drawn("Connect with an API key"));
    EXPECT_LT(host->frame.top(), tile.top()); // above the tile, outside the grid
    EXPECT_EQ(arrows(), 1);
    EXPECT_EQ(scene.tooltipAt(tile.center()), "Open OpenRouter's page");

    click(tile.center());
    EXPECT_EQ(fixture->desktop.openedUrls, std::vector<std::string>{"https://openrouter.ai"});
    EXPECT_TRUE(announced().empty());

    // An opener that opened nothing is shown in the tile and said once, by a tile with buttons of
    // its own and by one that is a single element.
    fixture->desktop.failure = platform::Error{"desktop", 3, "no web browser is set up to open it on this computer"};
    for (const auto& [id, name] : {std::pair("openrouter", "OpenRouter"), std::pair("codex", "Codex")}) {
        SCOPED_TRACE(id);
        click(tileFrame(id).center());
        fixture->desktop.answer();
        settle();
        const std::string failure =
            std::string("Could not open ") + name + "'s page: no web browser is set up to open it on this computer";
        ASSERT_TRUE(drawn(failure));
        EXPECT_TRUE(tileFrame(id).intersects(drawn(failure)->frame));
        const auto said = announced();
        ASSERT_EQ(said.size(), 1u);
        EXPECT_TRUE(said[0].ends_with(failure)) << said[0];
        advance(6); // said once
    }
    fixture->desktop.failure.reset();
}

TEST_F(ProvidersCardTest, theTooltipTakesNoClicks)
{
    showCard();
    // A tile in the third row: its tooltip reaches over the tile above it.
    const QRectF tile = tileFrame("kimi");
    const QRectF above = tileFrame("opencode");
    ASSERT_LT(above.bottom(), tile.top());
    hover(tile.center());
    const auto host = drawn("kimi.com");
    ASSERT_TRUE(host);
    const QPointF onTooltip(tile.center().x(), tile.top() - 36);
    ASSERT_TRUE(above.contains(onTooltip));
    click(onTooltip);
    EXPECT_EQ(fixture->desktop.openedUrls, std::vector<std::string>{ProviderBranding::homepages().at("opencode")});
}

TEST_F(ProvidersCardTest, aClickWhileConnectingOpensNothing)
{
    showCard();
    clickText("Connect");
    clickText("OpenRouter");
    EXPECT_TRUE(fixture->desktop.openedUrls.empty());
    clickText("Gemini");
    EXPECT_EQ(fixture->desktop.openedUrls, std::vector<std::string>{ProviderBranding::homepages().at("gemini")});
}

// Pictures of the settings pane's providers section with a hovered tile, in both schemes, written
// as test artefacts (providers-light.png, providers-dark.png) to $TARNWICK_TEST_ARTIFACTS, else
// ./test-artifacts.
TEST_F(ProvidersCardTest, picturesInBothSchemes)
{
    const char* variable = std::getenv("TARNWICK_TEST_ARTIFACTS");
    const std::filesystem::path directory =
        variable && *variable ? std::filesystem::path(variable) : std::filesystem::current_path() / "test-artifacts";
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    ASSERT_FALSE(error) << directory;
    design::TarnwickType::registerBundledFonts();
    EXPECT_TRUE(store().setAPIKey("sk-test", "openrouter").ok());
    for (const auto scheme : {design::ColorScheme::light, design::ColorScheme::dark}) {
        freshModel();
        model->activeTab = app::AppTab::settings;
        show(withKeys(ui::component(DashboardView{})), {1140, 780}, scheme);
        settleKeys();
        const auto frame = scene.frameOf(ui::IdKey("kimi-0"));
        ASSERT_TRUE(frame);
        hover(frame->center());
        ASSERT_TRUE(drawn("kimi.com"));
        QImage image(2280, 1560, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        {
            ui::RenderCache cache;
            QPainter painter(&image);
            ui::paintDisplayList(painter, scene.displayList(), cache);
        }
        const auto file =
            directory / (scheme == design::ColorScheme::dark ? "providers-dark.png" : "providers-light.png");
        EXPECT_TRUE(image.save(QString::fromStdString(file.string()))) << file;
    }
}

} // namespace
} // namespace tarnwick::dashboard
