/*
 * Builds a real AppEnvironment and replaces what surrounds it through its options, so that a test
 * can drive the shell and see what it asked for. Shell hands over ownership of the fake desktop
 * and hot keys but keeps plain pointers to steer them. RecordingLibrary notes many calls as
 * strings and keeps selection, focus and query as fields. The clipboard is Qt's own, so a
 * QGuiApplication has to exist before a Shell is made.
 */
#pragma once

// An environment over temporary folders, a fake desktop, fake hot keys and a recording
// library model, with a clock the test moves.

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QGuiApplication>

#include "app/clipboard/ClipboardRepository.hpp"
#include "app/settings/SettingsStore.hpp"
#include "app/shell/AppEnvironment.hpp"
#include "app/shell/LibraryCommands.hpp"
#include "app/support/FakeWorkspace.hpp"
#include "platform/settings/UserDefaults.hpp"
#include "support/TempDir.hpp"

namespace morvane::test {

// Hot keys that a test can refuse and press.
struct FakeGrabber : HotKeyGrabber {
    // Matched by key alone, so a refused key is refused with whatever modifiers it comes.
    std::set<Key> refused;
    // This list and the next are logs: a release does not take the hot key out of grabbed, and a
    // refused grab is in neither.
    std::vector<HotKey> grabbed;
    std::vector<HotKey> released;
    bool grab(const HotKey &hotKey) override
    {
        if (refused.contains(hotKey.key)) {
            return false;
        }
        grabbed.push_back(hotKey);
        return true;
    }
    void release(const HotKey &hotKey) override { released.push_back(hotKey); }
    // Calls the handler directly, without looking whether the hot key was grabbed; with no handler
    // set it does nothing.
    void press(const HotKey &hotKey)
    {
        if (onPress) {
            onPress(hotKey);
        }
    }
};

// Records what the shell asks of the library model.
struct RecordingLibrary : LibraryCommands {
    std::vector<std::string> calls;
    std::vector<std::string> announcements;
    std::optional<LibrarySelection> currentSelection;
    FocusTarget currentFocus = FocusTarget::library;
    std::size_t sections = 0;
    // Starts with text in it, so a test can tell a query that was cleared from one that was never
    // touched.
    std::string query = "old";

    void announce(std::string message) override { announcements.push_back(std::move(message)); }
    std::optional<LibrarySelection> selection() const override { return currentSelection; }
    void setSelection(std::optional<LibrarySelection> selection) override
    {
        currentSelection = selection;
    }
    // A selected file gives no id, just as an empty selection does.
    std::optional<Uuid> selectedClipID() const override
    {
        if (currentSelection && currentSelection->isClip()) {
            return currentSelection->id;
        }
        return std::nullopt;
    }
    void selectFirstIfNeeded() override { calls.push_back("selectFirstIfNeeded"); }
    // The call is recorded in either case, but a selected file keeps the selection; otherwise the
    // clip takes it.
    void revealRecordedClip(const Uuid &id) override
    {
        calls.push_back("reveal");
        if (!currentSelection || !currentSelection->isFile()) {
            currentSelection = LibrarySelection::clip(id);
        }
    }
    void moveSelection(int delta) override
    {
        calls.push_back("moveSelection " + std::to_string(delta));
    }
    void moveSection(int delta) override
    {
        calls.push_back("moveSection " + std::to_string(delta));
    }
    void copySelected() override { calls.push_back("copySelected"); }
    void pasteSelected() override { calls.push_back("pasteSelected"); }
    void toggleFavoriteSelected() override { calls.push_back("toggleFavoriteSelected"); }
    // The id is dropped here, as in the calls for display mode, format and closing a file, so a
    // test can check that the call came but not for which item.
    void deleteClip(const Uuid &) override { calls.push_back("delete"); }
    void cycleDisplayMode() override { calls.push_back("cycleDisplayMode"); }
    void setDisplayMode(DisplayMode, const Uuid &) override { calls.push_back("setDisplayMode"); }
    void setFormat(ContentFormat, const Uuid &) override { calls.push_back("setFormat"); }
    bool selectEverything() override
    {
        calls.push_back("selectEverything");
        return true;
    }
    // The answer is fixed at false, so the caller takes the path for nothing copied.
    bool copyEverythingIfSelected() override
    {
        calls.push_back("copyEverythingIfSelected");
        return false;
    }
    void cycleCollection(int delta) override
    {
        calls.push_back("cycleCollection " + std::to_string(delta));
    }
    void setSelectedCollectionID(std::optional<Uuid> id) override
    {
        // Records only whether an id was given, not which one.
        calls.push_back(id ? "collection" : "all clips");
    }
    FocusTarget focus() const override { return currentFocus; }
    void setFocus(FocusTarget focus) override { currentFocus = focus; }
    std::size_t currentSectionCount() const override { return sections; }
    void setQuery(std::string text) override { query = std::move(text); }
    void clearEverything() override { calls.push_back("clearEverything"); }
    void closeFile(const Uuid &) override { calls.push_back("closeFile"); }
    void closeAllFiles() override { calls.push_back("closeAllFiles"); }
};

struct Shell {
    // Without an argument the support folder lies in this Shell's own temporary folder. Passing a
    // path lets a second Shell start on what an earlier one left there.
    explicit Shell(std::filesystem::path support = {})
        : supportFolder(support.empty() ? folder / "support" : std::move(support))
    {
        std::filesystem::create_directories(answers.path());
        std::filesystem::permissions(answers.path(), std::filesystem::perms::owner_all);
        AppEnvironment::Options options;
        options.supportFolder = supportFolder;
        options.defaults = &defaults;
        options.earlierDefaults = &earlier;
        options.clipboard = QGuiApplication::clipboard();
        auto desktop = std::make_unique<FakeWorkspace>();
        // The plain pointer has to be taken before the move, which empties the unique_ptr. The
        // grabber below is handled the same way.
        workspace = desktop.get();
        options.workspace = std::move(desktop);
        auto keys = std::make_unique<FakeGrabber>();
        grabber = keys.get();
        options.hotKeyGrabber = std::move(keys);
        // Reads the member at each call, so advance takes effect at once. It holds this Shell's
        // address, as do the pointers to the defaults, so a Shell must stay where it was built.
        options.now = [this] { return now; };
        options.answerRoot = answers.path();
        options.home = folder / "home";
        // A tool that is not there: a summary, narrative or advice asked for fails at once as
        // "not found", and never runs a claude the machine happens to have.
        options.claudeTool = folder / "no-claude";
        environment = std::make_unique<AppEnvironment>(std::move(options));
        environment->setLibrary(&library);
        environment->showPrompt = [](const PendingCapture &) {};
        // The tests' copies are short; the default minimum is 200 characters.
        environment->settings().setMinimumCharacterCount(1);
    }

    SettingsStore &settings() { return environment->settings(); }
    ClipboardRepository &repository() { return environment->repository(); }

    // Changes only the time that the environment is told; it waits for nothing and runs no timers.
    void advance(double seconds) { now += secondsDuration(seconds); }

    // The order of these members matters. The support folder and both defaults are built from this
    // folder, so it comes first. The environment comes last and is therefore destroyed first,
    // while the library, defaults and folders it uses still exist.
    TempDir folder;
    TempDir answers;
    std::filesystem::path supportFolder;
    UserDefaults defaults{folder / "config" / "defaults.json"};
    UserDefaults earlier{folder / "config" / "earlier.json"};
    Date now = Clock::now();
    // Owned by the environment, as is the grabber, so neither may be used after the environment is
    // reset.
    FakeWorkspace *workspace = nullptr;
    FakeGrabber *grabber = nullptr;
    RecordingLibrary library;
    std::unique_ptr<AppEnvironment> environment;
};

} // namespace morvane::test
