/*
 * The tests run the settings store against a real defaults file in a temporary folder and check
 * values both through the store's getters and in the file's keys. The fixture's helpers begin a
 * run: one opens the file as it stands, the other first replaces it with a single stored value.
 * From there data goes either from file to getter, to show how odd stored values are read, or from
 * setter to file and signal. Ending one store and starting another over the same file plays the
 * part of a program restart. The fixture owns the defaults object that the current store was
 * given, so a store must be finished with before the next one is started.
 */
#include "app/settings/SettingsStore.hpp"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "platform/settings/UserDefaults.hpp"
#include "support/TempDir.hpp"

namespace morvane {
namespace {

// Points XDG_CONFIG_HOME at a temporary folder for the life of the test.
class SettingsStoreTest : public ::testing::Test {
protected:
    // The folder already exists here, because fixture members are constructed before this runs.
    // The variable has to be redirected before a test asks for the standard defaults, or the test
    // would work on the user's real configuration.
    void SetUp() override
    {
        // The text is copied into a string at once, since the pointer from getenv may stop being
        // valid when setenv changes the same variable.
        if (const char *value = std::getenv("XDG_CONFIG_HOME")) {
            m_savedConfigHome = value;
        }
        ::setenv("XDG_CONFIG_HOME", m_folder.path().c_str(), 1);
    }
    void TearDown() override
    {
        // An unset variable and one set to an empty string are different states. The optional
        // keeps them apart, so a variable that was absent is removed again instead of being left
        // behind empty.
        m_savedConfigHome ? ::setenv("XDG_CONFIG_HOME", m_savedConfigHome->c_str(), 1)
                          : ::unsetenv("XDG_CONFIG_HOME");
    }

    // A store over the defaults file as it is now on disk (a fresh start of the program).
    std::unique_ptr<SettingsStore> start()
    {
        // This assignment destroys the defaults object that the previous store was built on. Tests
        // that restart therefore close the first store's scope, or use it as a temporary, before
        // calling this again.
        m_defaults = UserDefaults::standard();
        return std::make_unique<SettingsStore>(*m_defaults);
    }
    // A store whose defaults hold exactly one stored value.
    std::unique_ptr<SettingsStore> startWith(const std::string &key, const Json &value)
    {
        // Removing a file that is not there is no error, so this also works as the first call in a
        // test. Without the removal, keys from an earlier call would still be present beside the
        // new one.
        std::filesystem::remove(UserDefaults::fileForDomain(UserDefaults::standardDomain));
        // The value is written through a short-lived defaults object that is gone by the end of
        // the statement. The store gets another object from start(), so the value can reach it
        // only by way of the file.
        UserDefaults::standard()->setObject(key, value);
        return start();
    }

    // Valid only after start() or startWith(), because the pointer is null until then. It gives
    // the object the newest store was built on, and it stays usable after that store is destroyed.
    UserDefaults &defaults() { return *m_defaults; }

private:
    // Declared before m_defaults, so it is destroyed after it: the folder outlives the defaults
    // object whose file lies inside.
    test::TempDir m_folder;
    std::optional<std::string> m_savedConfigHome;
    std::unique_ptr<UserDefaults> m_defaults;
};

// Pins the value of each setting when no key is stored. A changed default has to be changed here
// too, and it would alter behaviour for users who never touched that setting.
TEST_F(SettingsStoreTest, EmptyDefaultsGiveEveryDefault)
{
    const auto store = start();
    EXPECT_EQ(store->appearance(), AppearanceMode::system);
    EXPECT_FALSE(store->isMonitoringPaused());
    EXPECT_EQ(store->historyLimit(), 500);
    EXPECT_EQ(store->maximumCharacterCount(), 1'000'000);
    EXPECT_EQ(store->minimumCharacterCount(), 200);
    EXPECT_EQ(store->excludedBundleIdentifiers(),
              SettingsStore::defaultExcludedBundleIdentifiers());
    // The store's list and the policy's own collection must hold equally many entries, so nothing
    // is lost or doubled when one is turned into the other.
    EXPECT_EQ(store->excludedBundleIdentifiers().size(),
              CapturePolicy::defaultExcludedBundleIdentifiers().size());
    EXPECT_NE(std::find(store->excludedBundleIdentifiers().begin(),
                        store->excludedBundleIdentifiers().end(), "com.apple.keychainaccess"),
              store->excludedBundleIdentifiers().end());
    // The default list is in sorted order, which gives it a stable sequence. Lists set by the user
    // are not sorted, as the "z", "a" row of the next test shows.
    EXPECT_TRUE(std::is_sorted(store->excludedBundleIdentifiers().begin(),
                               store->excludedBundleIdentifiers().end()));
    EXPECT_FALSE(store->skipsSensitiveContent());
    EXPECT_TRUE(store->expiresSensitiveContent());
    EXPECT_EQ(store->sensitiveLifetimeMinutes(), 5);
    EXPECT_TRUE(store->cleansTerminalArtefacts());
    EXPECT_TRUE(store->parsesClaudeResponses());
    EXPECT_FALSE(store->automaticPasteEnabled());
    EXPECT_FALSE(store->watchesClaudeResponseFiles());
    EXPECT_FALSE(store->readsClaudeTranscript());
    EXPECT_EQ(store->claudeDirectoryName(), ".claude");
    EXPECT_FALSE(store->watchesClaudeTranscript());
    EXPECT_TRUE(store->completesFromResponseFile());
    EXPECT_TRUE(store->keepsClaudeResponsesAutomatically());
    EXPECT_TRUE(store->showsLibraryPanel());
    EXPECT_EQ(store->workspaceMode(), WorkspaceMode::library);
    EXPECT_EQ(store->claudePrivacyMode(), ClaudePrivacyMode::structured);
    EXPECT_EQ(store->claudeRetentionWindow(), ClaudeRetentionWindow::thirtyDays);
    EXPECT_TRUE(store->claudeExcludedProjectGlobs().empty());
    EXPECT_TRUE(store->generatesClaudeSummaries());
    EXPECT_EQ(store->sessionsZoom(), 1.0);
    EXPECT_FALSE(store->showsMenuBarIcon());
    EXPECT_EQ(store->capturePromptSeconds(), 60);
    EXPECT_EQ(store->textScale(), TextScale::standard());
    EXPECT_EQ(store->themeID(), "morvane");
    EXPECT_EQ(store->typeset(), Typeset{});
    // Reading writes nothing.
    EXPECT_FALSE(std::filesystem::exists(defaults().file()));
}

// Shows that the reading rule belongs to the key, not to the type alone. Text "40" is accepted for
// historyLimit, yet text "3" for minimumCharacterCount gives the default 200. Likewise 0 is a real
// value for minimumCharacterCount and capturePromptSeconds, but means the default for historyLimit
// and sensitiveLifetimeMinutes.
TEST_F(SettingsStoreTest, ReadsEachKeyByItsRule)
{
    using Check = std::function<bool(const SettingsStore &)>;
    // Typeset numbers are partly clamped and partly refused: a typeSize of 30 becomes 22 and 5
    // becomes 12, while -4 gives the default 15. A typeMeasure of 200 becomes 110, but 80.5 is not
    // whole and gives 72. Text scales snap to a step, so 1.2 reads as 1.15. Enum words must match
    // in case: "Dark" falls back to system.
    const struct {
        // A key may appear in several rows, since the file is replaced for each row and no row
        // sees another's value.
        const char *key;
        // The JSON type is part of the case: false turns expiresSensitiveContent off, while 0 and
        // "no" are not taken as booleans there and leave it at its default, true.
        Json stored;
        Check holds;
    } cases[] = {
        {"historyLimit", 0, [](auto &s) { return s.historyLimit() == 500; }},
        {"historyLimit", -3, [](auto &s) { return s.historyLimit() == 500; }},
        {"historyLimit", 40, [](auto &s) { return s.historyLimit() == 40; }},
        {"historyLimit", "40", [](auto &s) { return s.historyLimit() == 40; }},
        {"maximumCharacterCount", 0,
         [](auto &s) { return s.maximumCharacterCount() == 1'000'000; }},
        {"minimumCharacterCount", 0, [](auto &s) { return s.minimumCharacterCount() == 0; }},
        {"minimumCharacterCount", -1, [](auto &s) { return s.minimumCharacterCount() == -1; }},
        {"minimumCharacterCount", 3.5, [](auto &s) { return s.minimumCharacterCount() == 200; }},
        {"minimumCharacterCount", "3", [](auto &s) { return s.minimumCharacterCount() == 200; }},
        {"capturePromptSeconds", 0, [](auto &s) { return s.capturePromptSeconds() == 0; }},
        {"sensitiveLifetimeMinutes", 0, [](auto &s) { return s.sensitiveLifetimeMinutes() == 5; }},
        {"expiresSensitiveContent", false, [](auto &s) { return !s.expiresSensitiveContent(); }},
        {"expiresSensitiveContent", "no", [](auto &s) { return s.expiresSensitiveContent(); }},
        {"expiresSensitiveContent", 0, [](auto &s) { return s.expiresSensitiveContent(); }},
        {"showsLibraryPanel", false, [](auto &s) { return !s.showsLibraryPanel(); }},
        {"monitoringPaused", true, [](auto &s) { return s.isMonitoringPaused(); }},
        {"isMonitoringPaused", true, [](auto &s) { return !s.isMonitoringPaused(); }},
        {"automaticPasteEnabled", 1, [](auto &s) { return s.automaticPasteEnabled(); }},
        {"workspaceMode", "sessions",
         [](auto &s) { return s.workspaceMode() == WorkspaceMode::sessions; }},
        {"workspaceMode", "Sessions",
         [](auto &s) { return s.workspaceMode() == WorkspaceMode::library; }},
        {"appearance", "dark", [](auto &s) { return s.appearance() == AppearanceMode::dark; }},
        {"appearance", "Dark", [](auto &s) { return s.appearance() == AppearanceMode::system; }},
        {"claudePrivacyMode", "exactContext",
         [](auto &s) { return s.claudePrivacyMode() == ClaudePrivacyMode::exactContext; }},
        {"claudePrivacyMode", "everything",
         [](auto &s) { return s.claudePrivacyMode() == ClaudePrivacyMode::structured; }},
        {"claudeRetentionWindow", "ThirtyDays",
         [](auto &s) { return s.claudeRetentionWindow() == ClaudeRetentionWindow::thirtyDays; }},
        {"claudeRetentionWindow", "forever",
         [](auto &s) { return s.claudeRetentionWindow() == ClaudeRetentionWindow::forever; }},
        {"excludedBundleIdentifiers", Json::array({"z", "a"}),
         [](auto &s) {
             // The stored order is kept as it is, neither sorted nor merged with the defaults.
             return s.excludedBundleIdentifiers() == std::vector<std::string>{"z", "a"};
         }},
        {"excludedBundleIdentifiers", Json::array({"a", 1}),
         [](auto &s) {
             // One element that is not text rejects the whole list. The valid "a" is not rescued,
             // and the defaults apply.
             return s.excludedBundleIdentifiers() ==
                    SettingsStore::defaultExcludedBundleIdentifiers();
         }},
        {"claudeExcludedProjectGlobs", "/tmp",
         [](auto &s) { return s.claudeExcludedProjectGlobs().empty(); }},
        {"claudeDirectoryName", "  .claude-work/ ",
         [](auto &s) { return s.claudeDirectoryName() == "  .claude-work/ "; }},
        {"sessionsZoom", -1, [](auto &s) { return s.sessionsZoom() == 1.0; }},
        {"sessionsZoom", 0, [](auto &s) { return s.sessionsZoom() == 1.0; }},
        // Numbers that are not finite never count, whatever form they are stored in.
        {"sessionsZoom", "inf", [](auto &s) { return s.sessionsZoom() == 1.0; }},
        {"sessionsZoom", "1e999", [](auto &s) { return s.sessionsZoom() == 1.0; }},
        {"textScale", "nan", [](auto &s) { return s.textScale() == TextScale::standard(); }},
        {"typeSize", "nan", [](auto &s) { return s.typeset().size == 15; }},
        {"typeSize", "-inf", [](auto &s) { return s.typeset().size == 15; }},
        {"sessionsZoom", 7.5,
         [](auto &s) { return s.sessionsZoom() == 7.5 && s.nearestSessionsZoomStep() == 6; }},
        {"textScale", 1.2, [](auto &s) { return s.textScale().multiplier() == 1.15; }},
        {"textScale", "big", [](auto &s) { return s.textScale() == TextScale::standard(); }},
        {"themeID", "Dracula", [](auto &s) { return s.themeID() == "Dracula"; }},
        {"typeMeasure", 200, [](auto &s) { return s.typeset().measure.characters == 110; }},
        {"typeMeasure", 10, [](auto &s) { return s.typeset().measure.characters == 45; }},
        {"typeMeasure", 80.5, [](auto &s) { return s.typeset().measure.characters == 72; }},
        {"typeSize", 30, [](auto &s) { return s.typeset().size == 22; }},
        {"typeSize", 5, [](auto &s) { return s.typeset().size == 12; }},
        {"typeSize", -4, [](auto &s) { return s.typeset().size == 15; }},
        {"typeSize", 16.5, [](auto &s) { return s.typeset().size == 16.5; }},
        {"typeLeading", "loose", [](auto &s) { return s.typeset().leading == TypeLeading::loose; }},
        {"typeFlow", "Roomy", [](auto &s) { return s.typeset().flow == TypeFlow::normal; }},
        {"bodyFontID", "no-such-face",
         [](auto &s) { return s.typeset().bodyFontID == "no-such-face"; }},
        {"headingHebrewID", "",
         [](auto &s) { return s.typeset().headingHebrew == HebrewChoice::automatic(); }},
        {"headingHebrewID", "none",
         [](auto &s) { return s.typeset().headingHebrew == HebrewChoice::none(); }},
        {"monoHebrewID", "rubik",
         [](auto &s) { return s.typeset().monoHebrew == HebrewChoice::family("rubik"); }},
    };
    for (const auto &c : cases) {
        // The store lives for one pass of the loop, so it is gone before the next row replaces the
        // defaults object.
        const auto store = startWith(c.key, c.stored);
        // The key and stored value are added to the message because the failing expression reads
        // the same for every row.
        EXPECT_TRUE(c.holds(*store)) << c.key << " = " << c.stored.dump();
    }
}

// Follows the two effects of a setter separately: the file shows whether the key was written, and
// the spy shows whether observers were told.
TEST_F(SettingsStoreTest, EveryAssignmentWritesButOnlyARealChangeNotifies)
{
    const auto store = start();
    QSignalSpy limitSpy(store.get(), &SettingsStore::historyLimitChanged);
    QSignalSpy expirySpy(store.get(), &SettingsStore::expiresSensitiveContentChanged);

    store->setHistoryLimit(500); // equal to the default: written, not announced
    EXPECT_EQ(defaults().typedInteger("historyLimit"), 500);
    EXPECT_EQ(limitSpy.count(), 0);

    // Observers hear of the change after the key is written.
    std::optional<std::int64_t> seenOnDisk;
    // The slot runs inside the setter call, so the result can be checked on the next lines. It
    // opens a second defaults object over the same file, which proves that the value had reached
    // the disk when the signal came and was not just held in memory.
    QObject::connect(store.get(), &SettingsStore::historyLimitChanged, [&] {
        seenOnDisk = UserDefaults(defaults().file()).typedInteger("historyLimit");
    });
    store->setHistoryLimit(0); // no check on writing
    EXPECT_EQ(limitSpy.count(), 1);
    EXPECT_EQ(seenOnDisk, 0);
    // The running store keeps the 0 it was given. The rule that turns 0 into 500 applies only when
    // the key is read at a start.
    EXPECT_EQ(store->historyLimit(), 0);

    store->setExpiresSensitiveContent(true);
    EXPECT_EQ(defaults().typedBoolean("expiresSensitiveContent"), true);
    EXPECT_EQ(expirySpy.count(), 0);
    store->setExpiresSensitiveContent(false);
    EXPECT_EQ(expirySpy.count(), 1);

    // Lists compare element by element, in order.
    QSignalSpy globsSpy(store.get(), &SettingsStore::claudeExcludedProjectGlobsChanged);
    store->setClaudeExcludedProjectGlobs({"a", "b"});
    store->setClaudeExcludedProjectGlobs({"a", "b"});
    store->setClaudeExcludedProjectGlobs({"b", "a"});
    // The first call changes the empty list and the second changes nothing. The third holds the
    // same elements in another order, which counts as a change, so there are two signals.
    EXPECT_EQ(globsSpy.count(), 2);

    // Text scales compare by step and are written as their multiplier.
    QSignalSpy scaleSpy(store.get(), &SettingsStore::textScaleChanged);
    store->setTextScale(TextScale{2});
    store->setTextScale(TextScale{3});
    // Step 2 is the standard scale, so the first assignment is no change and only the move to step
    // 3 is announced.
    EXPECT_EQ(scaleSpy.count(), 1);
    // Step 3 is stored as 1.15, not as 3, so the file's meaning depends on the multiplier and not
    // on the step's position.
    EXPECT_EQ(defaults().typedNumber("textScale"), 1.15);
    EXPECT_EQ(defaults().text("workspaceMode"), std::nullopt); // untouched keys stay absent
}

// The link goes one way: switching watching on also switches reading on, but switching it off
// leaves reading as it is.
TEST_F(SettingsStoreTest, WatchingTheTranscriptImpliesReadingIt)
{
    const auto store = start();
    QSignalSpy watching(store.get(), &SettingsStore::watchesClaudeTranscriptChanged);
    QSignalSpy reading(store.get(), &SettingsStore::readsClaudeTranscriptChanged);
    store->setWatchesClaudeTranscript(true);
    EXPECT_TRUE(store->readsClaudeTranscript());
    EXPECT_EQ(watching.count(), 1);
    // The implied change is announced by its own signal, so observers of reading need not listen
    // to watching as well.
    EXPECT_EQ(reading.count(), 1);
    EXPECT_EQ(defaults().typedBoolean("readsClaudeTranscript"), true);
    store->setWatchesClaudeTranscript(false);
    EXPECT_TRUE(store->readsClaudeTranscript());
    EXPECT_EQ(defaults().typedBoolean("watchesClaudeTranscript"), false);
    // Still one, because the second call did not touch reading.
    EXPECT_EQ(reading.count(), 1);
}

TEST_F(SettingsStoreTest, WritesAllTenTypeKeysOnEveryTypesetAssignment)
{
    const auto store = start();
    QSignalSpy spy(store.get(), &SettingsStore::typesetChanged);
    store->setTypeset(Typeset{}); // equal: all ten keys written, nobody told
    EXPECT_EQ(spy.count(), 0);
    const auto &written = defaults().dictionaryRepresentation();
    // This counts the whole dictionary, so it also proves that assigning the typeset wrote no key
    // outside its ten.
    EXPECT_EQ(written.size(), 10u);
    EXPECT_EQ(written["typeMeasure"], 72);
    EXPECT_EQ(written["typeSize"], 15.0);
    EXPECT_EQ(written["typeLeading"], "normal");
    // The automatic choice is written as "auto", although an empty string is read as automatic
    // too.
    EXPECT_EQ(written["headingHebrewID"], "auto");

    Typeset changed;
    changed.bodyHebrew = HebrewChoice::family("alef");
    changed.monoHebrew = HebrewChoice::none();
    changed.flow = TypeFlow::compact;
    store->setTypeset(changed);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(defaults().text("bodyHebrewID"), "alef");
    EXPECT_EQ(defaults().text("monoHebrewID"), "none");
    EXPECT_EQ(defaults().text("typeFlow"), "compact");
}

// Patterns are trimmed, lowered in case and stripped of trailing slashes when the policy is built,
// not when the setting is assigned. The user's own text thus stays available for display.
TEST_F(SettingsStoreTest, BuildsAFreshRetentionPolicyWithNormalisedPatterns)
{
    const auto store = start();
    store->setClaudeRetentionWindow(ClaudeRetentionWindow::sevenDays);
    store->setClaudeExcludedProjectGlobs({"  /Users/Me/Code// ", "/", " ", "~/Scratch"});
    // Each entry covers an edge. The lone "/" survives the slash stripping, and the blank entry
    // becomes an empty pattern but keeps its place in the list. The "~" is not expanded to a home
    // folder.
    const ClaudeRetentionPolicy expected{
        ClaudeRetentionWindow::sevenDays,
        {{"/users/me/code"}, {"/"}, {""}, {"~/scratch"}},
    };
    EXPECT_EQ(store->claudeRetentionPolicy(), expected);
    // The setting itself keeps what the user typed.
    EXPECT_EQ(store->claudeExcludedProjectGlobs().front(), "  /Users/Me/Code// ");
}

TEST_F(SettingsStoreTest, BuildsAFreshCapturePolicyFromItsSettings)
{
    const auto store = start();
    // The policy is a copy made at this moment. Later setters do not reach it, which is why it is
    // fetched again after the changes below.
    CapturePolicy policy = store->capturePolicy();
    EXPECT_EQ(policy.minimumCharacterCount, 200);
    EXPECT_EQ(policy.maximumCharacterCount, 1'000'000);
    EXPECT_EQ(policy.excludedBundleIdentifiers, CapturePolicy::defaultExcludedBundleIdentifiers());
    EXPECT_FALSE(policy.skipsSensitiveContent);
    // The setting is in minutes and the policy in seconds: 5 * 60 = 300.
    EXPECT_EQ(policy.sensitiveLifetime, 300.0);

    store->setMinimumCharacterCount(0);
    // The store keeps a list, but the policy holds a set, so the repeated "b.app" counts once and
    // the order no longer matters.
    store->setExcludedBundleIdentifiers({"b.app", "a.app", "b.app"});
    store->setSkipsSensitiveContent(true);
    store->setSensitiveLifetimeMinutes(7);
    policy = store->capturePolicy();
    EXPECT_EQ(policy.minimumCharacterCount, 0);
    EXPECT_EQ(policy.excludedBundleIdentifiers, (std::set<std::string>{"a.app", "b.app"}));
    EXPECT_TRUE(policy.skipsSensitiveContent);
    EXPECT_EQ(policy.sensitiveLifetime, 420.0);
    // With expiry off there is no lifetime, whatever the minutes say.
    store->setExpiresSensitiveContent(false);
    EXPECT_EQ(store->capturePolicy().sensitiveLifetime, std::nullopt);
}

// A derived policy has no stored key of its own. Its signal must follow the settings it is built
// from, and stay quiet when a change would leave the built policy the same.
TEST_F(SettingsStoreTest, DerivedPoliciesAnnounceChangesOfWhatTheyAreBuiltFrom)
{
    const auto store = start();
    QSignalSpy capture(store.get(), &SettingsStore::capturePolicyChanged);
    QSignalSpy retention(store.get(), &SettingsStore::claudeRetentionPolicyChanged);
    store->setMinimumCharacterCount(3);
    store->setSensitiveLifetimeMinutes(10); // expiry is on: part of the policy
    store->setExpiresSensitiveContent(false);
    store->setSensitiveLifetimeMinutes(20); // expiry off: not part of it
    store->setHistoryLimit(9);              // never part of it
    // Three signals: the minimum count, the ten minutes while expiry was on, and switching expiry
    // off. The twenty minutes change nothing, because the policy then has no lifetime.
    EXPECT_EQ(capture.count(), 3);
    store->setClaudeRetentionWindow(ClaudeRetentionWindow::forever);
    store->setClaudeExcludedProjectGlobs({"/tmp"});
    store->setClaudePrivacyMode(ClaudePrivacyMode::exactContext);
    // Window and patterns make two. The privacy mode is not part of the retention policy, so
    // changing it adds none.
    EXPECT_EQ(retention.count(), 2);
}

TEST_F(SettingsStoreTest, ResetPutsTheDefaultApplicationsBack)
{
    const auto store = start();
    store->setExcludedBundleIdentifiers({"com.example.app"});
    // Attached after the first assignment, so the single signal counted below belongs to the reset
    // alone.
    QSignalSpy spy(store.get(), &SettingsStore::excludedBundleIdentifiersChanged);
    store->resetExcludedBundleIdentifiers();
    EXPECT_EQ(store->excludedBundleIdentifiers(),
              SettingsStore::defaultExcludedBundleIdentifiers());
    // The reset writes the default list out under its key and does not remove the key.
    EXPECT_EQ(defaults().textList("excludedBundleIdentifiers"),
              SettingsStore::defaultExcludedBundleIdentifiers());
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(SettingsStoreTest, SettingsSurviveARestart)
{
    Typeset typeset;
    typeset.measure = TypeMeasure{90};
    typeset.size = 17.5;
    typeset.leading = TypeLeading::relaxed;
    typeset.headingFontID = "lora";
    typeset.headingHebrew = HebrewChoice::family("bellefair");
    {
        // The inner scope ends this store before the next start() replaces the defaults object it
        // was given.
        const auto store = start();
        store->setAppearance(AppearanceMode::dark);
        store->setMonitoringPaused(true);
        store->setMinimumCharacterCount(0);
        store->setExpiresSensitiveContent(false);
        store->setClaudeDirectoryName(".claude-work");
        store->setWorkspaceMode(WorkspaceMode::sessions);
        store->setClaudePrivacyMode(ClaudePrivacyMode::metadataOnly);
        store->setClaudeExcludedProjectGlobs({"/tmp/*"});
        store->setSessionsZoom(1.4);
        // Stored as a multiplier, so coming back as index 6 shows that the value leads to the same
        // step again.
        store->setTextScale(TextScale{6});
        store->setThemeID("nord");
        store->setTypeset(typeset);
        store->setExcludedBundleIdentifiers({"b.app", "a.app"});
    }
    const auto store = start();
    EXPECT_EQ(store->appearance(), AppearanceMode::dark);
    EXPECT_TRUE(store->isMonitoringPaused());
    EXPECT_EQ(store->minimumCharacterCount(), 0);
    EXPECT_FALSE(store->expiresSensitiveContent());
    EXPECT_EQ(store->claudeDirectoryName(), ".claude-work");
    EXPECT_EQ(store->workspaceMode(), WorkspaceMode::sessions);
    EXPECT_EQ(store->claudePrivacyMode(), ClaudePrivacyMode::metadataOnly);
    EXPECT_EQ(store->claudeExcludedProjectGlobs(), std::vector<std::string>{"/tmp/*"});
    // An exact comparison of doubles: 1.4 has to come through the file without any rounding.
    EXPECT_EQ(store->sessionsZoom(), 1.4);
    EXPECT_EQ(store->textScale().index, 6);
    EXPECT_EQ(store->themeID(), "nord");
    EXPECT_EQ(store->typeset(), typeset);
    // The order differs from sorted order on purpose of the check: a list that was sorted on the
    // way would fail here.
    EXPECT_EQ(store->excludedBundleIdentifiers(), (std::vector<std::string>{"b.app", "a.app"}));
}

// Setters accept what a later read will not. After the restart the zeros give defaults, while the
// measure of 300 is pulled to its upper bound of 110 and not to the default 72.
TEST_F(SettingsStoreTest, OutOfRangeValuesWrittenInOneRunGiveDefaultsAtTheNext)
{
    {
        const auto store = start();
        store->setSessionsZoom(0);
        store->setHistoryLimit(0);
        Typeset wide;
        wide.measure = TypeMeasure{300};
        store->setTypeset(wide);
        EXPECT_EQ(store->typeset().measure.characters, 300); // kept as assigned this run
    }
    const auto store = start();
    EXPECT_EQ(store->sessionsZoom(), 1.0);
    EXPECT_EQ(store->historyLimit(), 500);
    EXPECT_EQ(store->typeset().measure.characters, 110);
}

// The table is what the settings window lists: a key declared twice, a default that a
// fresh start does not give, or one that does not come back after a restart, shows there.
TEST_F(SettingsStoreTest, EachDeclaredSettingHasItsOwnKeyAndADefaultThatSurvivesARestart)
{
    // Holds views, not copies, so the text of each key must outlive the loop.
    std::set<std::string_view> keys;
    Settings::forEach([&](const auto &setting) {
        SCOPED_TRACE(std::string(setting.key));
        // The insertion reports false when the key is already in the set, which exposes two
        // settings that share one.
        EXPECT_TRUE(keys.insert(setting.key).second);
        // The file exists but holds only a foreign key, so the setting must give its default even
        // when the defaults are not empty.
        EXPECT_TRUE(startWith("unrelated", true)->value(setting) == setting.defaultValue);
        startWith("unrelated", true)->set(setting, setting.defaultValue);
        // A size of 1 would mean only the foreign key is there and nothing was written. The exact
        // number is left open because one setting can write several keys, as the typeset does.
        EXPECT_NE(defaults().dictionaryRepresentation().size(), 1u);
        // Uses start() and not startWith(), which would delete the value just written.
        EXPECT_TRUE(start()->value(setting) == setting.defaultValue);
    });
}

} // namespace
} // namespace morvane
