// The library panel's rules without widgets: card and file-row content, the collection
// bar's rules and the list model that puts the open files above the clips.

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

#include "app/library/ClipCardContent.hpp"
#include "app/library/CollectionBarRules.hpp"
#include "app/library/FileRowContent.hpp"
#include "app/library/LibraryListModel.hpp"
#include "app/support/LibraryFixture.hpp"

namespace library_panel_rules_test {

using namespace morvane;

namespace {

// Passes hand-built clips, files and collections to the panel's static rule functions and compares
// what comes back, so those tests need no widget. The builders below supply plain defaults, and a
// test changes just the fields it is about. The card tests hand over this fixed instant as the
// current time, which keeps ages the same on each run. The list model works differently: it is
// driven through the fixture's model, files and repository, and its rows are read back after each
// change.
const Date now = dateFromReferenceSecondsUnchecked(800'000'000.0);

// The clip is two hours old, well past the 45-second limit for "just now", so its age chip carries
// a real age.
ClipCardFacts facts(std::string title = "Title", std::string preview = "preview")
{
    ClipCardFacts f;
    f.title = std::move(title);
    f.preview = std::move(preview);
    f.format = ContentFormat::markdown;
    f.sourceName = "Terminal";
    f.sourceBundle = "org.gnome.Terminal";
    f.createdAt = now - std::chrono::hours(2);
    return f;
}

// Keeps the chips' order, so comparing the result checks sequence as well as wording.
std::vector<std::string> chipTexts(const ClipCardContent &content)
{
    std::vector<std::string> out;
    for (const auto &chip : content.chips)
        out.push_back(chip.text);
    return out;
}

// Each call draws a new id, so two collections with the same name and rule still differ.
ClipCollection collection(std::string name, CollectionRule rule)
{
    return {Uuid::generate(), std::move(name), "folder", std::move(rule), 0};
}

// Buffer and saved text are equal by default, which makes the file count as saved; pass different
// texts to get an unsaved one. Nothing is read from disk.
TextFile fileAt(std::string path, std::string buffer = "text", std::string saved = "text")
{
    TextFile file;
    file.id = Uuid::generate();
    // The path is copied rather than moved, because the next line still takes the display name
    // from it: "/tmp/a.txt" gives "a.txt".
    file.url = path;
    file.displayName = std::filesystem::path(path).filename().string();
    file.buffer = std::move(buffer);
    file.savedBuffer = std::move(saved);
    return file;
}

} // namespace

TEST(ClipCardContentTest, AgeIsJustNowUnderFortyFiveSecondsAndForTheFuture)
{
    using std::chrono::seconds;
    EXPECT_EQ(ClipCardContent::age(now - seconds(44), now), "just now");
    EXPECT_EQ(ClipCardContent::age(now + seconds(600), now), "just now");
    // The limit is exclusive: 44 seconds is still "just now", 45 is not. The wording beyond it is
    // left open here, apart from not being empty.
    EXPECT_NE(ClipCardContent::age(now - seconds(45), now), "just now");
    EXPECT_FALSE(ClipCardContent::age(now - seconds(45), now).empty());
}

TEST(ClipCardContentTest, ChipsFollowTheSourceAndTheSensitivity)
{
    auto f = facts();
    // The expected age comes from the same function, so this pins the order, source before age,
    // and not how two hours are worded.
    EXPECT_EQ(chipTexts(ClipCardContent::make(f, false, now)),
              (std::vector<std::string>{"Terminal", ClipCardContent::age(f.createdAt, now)}));

    f.sourceName = "";
    EXPECT_EQ(ClipCardContent::make(f, false, now).chips.front().icon,
              CardChip::Icon::sourceApplication)
        << "an empty application name still has its chip";

    // An absent name, unlike an empty one, drops the source chip. The age chip then moves to the
    // front and the sensitivity chip follows it, giving two.
    f.sourceName.reset();
    f.isSensitive = true;
    const auto content = ClipCardContent::make(f, false, now);
    ASSERT_EQ(content.chips.size(), 2u);
    EXPECT_EQ(content.chips[0].symbol, "clock");
    EXPECT_EQ(content.chips[1].symbol, "eye.slash");
    EXPECT_EQ(content.chips[1].text, "sensitive");
    EXPECT_EQ(content.chips[1].tint, CardTint::negative);
}

TEST(ClipCardContentTest, TextsPreviewAndAccessibleLabel)
{
    const auto content = ClipCardContent::make(facts("Release notes", ""), false, now);
    EXPECT_EQ(content.preview, std::nullopt) << "an empty preview leaves no line";
    // The spoken label joins the title and the format's name.
    EXPECT_EQ(content.accessibleLabel, "Release notes, Markdown");

    // A right-to-left title keeps its order through the isolates.
    const auto hebrew = ClipCardContent::make(facts("\u05E9\u05DC\u05D5\u05DD", " "), false, now);
    // U+2067 opens a right-to-left isolate and U+2069 closes it, so the displayed title is two
    // characters longer than the stored one.
    EXPECT_EQ(hebrew.title, "\u2067\u05E9\u05DC\u05D5\u05DD\u2069");
    EXPECT_EQ(hebrew.preview, " ") << "a preview is never trimmed";
}

TEST(ClipCardContentTest, HoverButtonsShowForFavouritesOrUnderThePointer)
{
    struct Case {
        bool favourite, hovering;
        std::string star;
        CardTint starTint;
        bool starShows, trashShows;
        std::string starHelp;
    };
    // All four combinations of the two flags. The star shows when either is set, the trash button
    // only under the pointer; the star's symbol, tint and help text follow the favourite flag
    // alone.
    const Case cases[] = {
        {false, false, "star", CardTint::textSecondary, false, false, "Add to favourites"},
        {false, true, "star", CardTint::textSecondary, true, true, "Add to favourites"},
        {true, false, "star.fill", CardTint::accent, true, false, "Remove from favourites"},
        {true, true, "star.fill", CardTint::accent, true, true, "Remove from favourites"},
    };
    for (const auto &c : cases) {
        auto f = facts();
        f.isFavorite = c.favourite;
        const auto content = ClipCardContent::make(f, c.hovering, now);
        EXPECT_EQ(content.favorite.symbol, c.star);
        EXPECT_EQ(content.favorite.tint, c.starTint);
        EXPECT_EQ(content.favorite.hoverTint, CardTint::accent);
        EXPECT_EQ(content.favorite.isVisible, c.starShows) << c.favourite << c.hovering;
        EXPECT_EQ(content.favorite.help, c.starHelp);
        EXPECT_EQ(content.remove.isVisible, c.trashShows) << c.favourite << c.hovering;
        EXPECT_EQ(content.remove.hoverTint, CardTint::negative);
        EXPECT_EQ(content.remove.help, "Delete this entry");
    }
}

TEST(ClipCardContentTest, CollectionSubmenuListsOnlyTheUsersCollections)
{
    const auto builtIn = ClipCollection::defaults();
    const auto items = ClipCardMenu::items(false, builtIn);
    std::vector<std::string> titles;
    for (const auto &item : items)
        titles.push_back(item.title);
    // The empty titles at 3 and 5 take up positions too, which is why the submenu is item 4 and
    // the delete command item 6 in the checks below.
    EXPECT_EQ(titles,
              (std::vector<std::string>{"Copy", "Paste into previous app", "Add to favourites", "",
                                        "Collection", "", "Delete"}));
    EXPECT_FALSE(items[4].isEnabled) << "only built-in collections";
    EXPECT_TRUE(items[6].isDestructive);

    auto mixed = builtIn;
    mixed.push_back(collection("Zeta", CollectionRule::custom()));
    mixed.push_back(collection("Alpha", CollectionRule::custom()));
    EXPECT_TRUE(ClipCardMenu::items(true, mixed)[4].isEnabled);
    EXPECT_EQ(ClipCardMenu::items(true, mixed)[2].title, "Remove from favourites");
    // Targets keep the order of the given list: Zeta was added before Alpha and stays first, so
    // sorting by name would fail here.
    const auto targets = ClipCardMenu::filingTargets(mixed);
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0].name, "Zeta");
    EXPECT_EQ(targets[1].name, "Alpha");
}

TEST(FileRowContentTest, FolderLineShortensOnlyAWholeLeadingHomeFolder)
{
    const struct {
        const char *path;
        const char *folder;
    } cases[] = {
        {"/home/me/notes.md", "~"},
        {"/home/me/src/app/main.cpp", "~/src/app"},
        {"/home/meg/notes.md", "/home/meg"},       // another user's home that starts alike
        {"/srv/home/me/notes.md", "/srv/home/me"}, // the home path, but not at the start
        {"/tmp/home/me/x/notes.md", "/tmp/home/me/x"},
    };
    // The home path must end at a folder boundary. "/home/meg" begins with the same characters as
    // "/home/me" but stays whole, while a file directly in the home folder gives a bare "~" with
    // no slash.
    for (const auto &c : cases)
        EXPECT_EQ(FileRowContent::folderLine(fileAt(c.path), "/home/me"), c.folder) << c.path;
}

TEST(FileRowContentTest, UnsavedMeansAnyDifferenceInTheText)
{
    // Composed and decomposed forms of the same letter are different texts to save.
    const auto recomposed = fileAt("/tmp/a.txt", "caf\u00E9", "cafe\u0301");
    const auto content = FileRowContent::make(recomposed, false, "/home/me");
    EXPECT_TRUE(content.isUnsaved);
    EXPECT_TRUE(content.showsClose) << "an unsaved file shows its close button without hover";
    EXPECT_EQ(content.accessibleLabel, "a.txt, unsaved changes");

    const auto clean = fileAt("/tmp/b.txt");
    // A saved file shows its close button only under the pointer, and hovering leaves the spoken
    // label unchanged.
    EXPECT_FALSE(FileRowContent::make(clean, false, "/home/me").showsClose);
    EXPECT_TRUE(FileRowContent::make(clean, true, "/home/me").showsClose);
    EXPECT_EQ(FileRowContent::make(clean, true, "/home/me").accessibleLabel, "b.txt");
}

TEST(FileRowContentTest, RightToLeftNamesAndFoldersKeepTheirDirection)
{
    // The folder path starts with Latin letters and the name ends with them, yet both must come
    // out right to left. Taking the direction from the first letter of the folder path would fail.
    const auto file = fileAt("/data/\u05EA\u05D9\u05E7\u05D9\u05D4/\u05E7\u05D5\u05D1\u05E5.txt");
    const auto content = FileRowContent::make(file, false, "/home/me");
    EXPECT_EQ(content.folderDirection, TextDirection::rightToLeft);
    EXPECT_EQ(content.nameDirection, TextDirection::rightToLeft);
    EXPECT_EQ(FileRowContent::make(fileAt("/tmp/notes.md"), false, "").folderDirection,
              TextDirection::leftToRight);
}

TEST(CollectionBarRulesTest, TapTogglesTheFilter)
{
    const auto a = Uuid::generate();
    const auto b = Uuid::generate();
    // With no filter a tap sets one, a tap on the active collection clears it, and a tap on
    // another switches straight over.
    EXPECT_EQ(CollectionBarRules::filterAfterTap(std::nullopt, a), a);
    EXPECT_EQ(CollectionBarRules::filterAfterTap(a, a), std::nullopt);
    EXPECT_EQ(CollectionBarRules::filterAfterTap(a, b), b);
}

TEST(CollectionBarRulesTest, NamesAreTrimmedOfSpacesAndTabsAndBlankNamesRefused)
{
    const std::vector existing{collection("One", CollectionRule::all()),
                               collection("Two", CollectionRule::favorites())};
    const auto made = CollectionBarRules::created(" \tClient work \t", existing);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name, "Client work");
    EXPECT_EQ(made->symbolName, "folder");
    EXPECT_EQ(made->rule, CollectionRule::custom());
    // Two collections exist, so the new one gets index 2 and sorts after positions 0 and 1.
    EXPECT_EQ(made->sortIndex, 2);
    EXPECT_NE(CollectionBarRules::created("Client work", existing)->id, made->id);
    EXPECT_EQ(CollectionBarRules::created(" \t ", existing), std::nullopt);

    const auto renamed = CollectionBarRules::renamed(existing[0], "  Everything ");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->name, "Everything");
    EXPECT_EQ(renamed->id, existing[0].id);
    EXPECT_EQ(renamed->rule, existing[0].rule);
    EXPECT_EQ(CollectionBarRules::renamed(existing[0], "   "), std::nullopt);
    // Renaming to the current name returns the collection unchanged; an empty result is kept for
    // blank names.
    EXPECT_EQ(CollectionBarRules::renamed(existing[0], "One"), existing[0]);

    // A rename of a collection deleted meanwhile is dropped.
    EXPECT_EQ(CollectionBarRules::withRename(existing, *CollectionBarRules::created("X", {})),
              std::nullopt);
    // The renamed collection is matched by id and takes its old place in the list.
    EXPECT_EQ(CollectionBarRules::withRename(existing, *renamed)->at(0).name, "Everything");
}

TEST(CollectionBarRulesTest, MenuAndTheClearQuestion)
{
    const auto builtIn = collection("Favourites", CollectionRule::favorites());
    const auto own = collection("Drafts", CollectionRule::custom());
    EXPECT_EQ(CollectionBarRules::menu(builtIn).size(), 2u);
    const auto menu = CollectionBarRules::menu(own);
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_EQ(menu[0].title, "Rename\u2026");
    EXPECT_EQ(menu[1].title, "Clear entries");
    EXPECT_EQ(menu[3].title, "Delete collection");
    EXPECT_TRUE(menu[3].isDestructive);

    ClipboardItem filed;
    filed.collectionID = own.id;
    ClipboardItem loose;
    loose.isFavorite = true;
    // A custom collection counts clips by their collection id, so the favourite that is filed
    // nowhere is left out.
    EXPECT_EQ(CollectionBarRules::heldClipCount(own, {&filed, &loose}), 1u);
    // One clip has its own wording, without "all" and with a singular noun.
    EXPECT_EQ(CollectionBarRules::clearQuestion(own, 1).question,
              "Delete the 1 clip in \u201cDrafts\u201d?");
    EXPECT_EQ(CollectionBarRules::clearQuestion(own, 12).question,
              "Delete all 12 clips in \u201cDrafts\u201d?");
}

namespace {

// The fixture is a base class, so its model exists before the rows that refer to it and outlives
// them. The tester is declared after the rows for the same reason.
class LibraryListModelTest : public ::testing::Test, protected test::LibraryFixture {
protected:
    LibraryListModel rows{model};
    // Checks the model's signals and indexes on each change and aborts the run on a violation, so
    // the steps below also test how rows are inserted and removed.
    QAbstractItemModelTester tester{&rows, QAbstractItemModelTester::FailureReportingMode::Fatal};

    std::vector<LibraryListModel::RowKind> kinds() const
    {
        std::vector<LibraryListModel::RowKind> out;
        for (int row = 0; row < rows.rowCount(); ++row)
            out.push_back(rows.kind(row));
        return out;
    }
};

} // namespace

TEST_F(LibraryListModelTest, FilesComeFirstWithTheirHeaderAndDivider)
{
    using K = LibraryListModel::RowKind;
    EXPECT_EQ(rows.rowCount(), 0);
    const auto a = openFile("a.md");
    // The first open file brings three more rows: its header, the divider and a note standing in
    // for the missing clips.
    EXPECT_EQ(kinds(), (std::vector{K::filesHeader, K::file, K::filesDivider, K::noClipsNote}));
    const auto clip = record("first clip");
    EXPECT_EQ(kinds(), (std::vector{K::filesHeader, K::file, K::filesDivider, K::clip}));
    const auto b = openFile("b.md");
    // Rows are now header 0, a.md 1, b.md 2, divider 3 and clip 4; the second file goes below the
    // first and pushes the clip down by one.
    EXPECT_EQ(rows.item(2), LibrarySelection::file(b));
    EXPECT_EQ(rows.row(LibrarySelection::clip(clip)), 4);

    EXPECT_EQ(rows.index(4).data(Qt::AccessibleTextRole).toString(), "first clip, Plain text");
    // The edit makes the buffer differ from the saved text, and the row's label has to reflect
    // that without the file being reopened.
    files.setBuffer("edited", b);
    EXPECT_EQ(rows.index(2).data(Qt::AccessibleTextRole).toString(), "b.md, unsaved changes");

    model.setSelection(LibrarySelection::file(b));
    EXPECT_TRUE(rows.index(2).data(LibraryListModel::SelectedRole).toBool());
    EXPECT_FALSE(rows.index(1).data(LibraryListModel::SelectedRole).toBool());

    files.close(a);
    files.close(b);
    // Closing the last file takes the header and divider with it, leaving the clip alone at row 0.
    EXPECT_EQ(kinds(), (std::vector{K::clip}));
    repository.deleteClip(clip);
    EXPECT_EQ(rows.rowCount(), 0) << "no note without open files";

    openFile("c.md");
    model.setQuery("nothing like it");
    // The query filters clips and not files: c.md stays listed although its name does not match.
    EXPECT_EQ(kinds(), (std::vector{K::filesHeader, K::file, K::filesDivider, K::noClipsNote}));
    files.closeAll();
    EXPECT_EQ(rows.rowCount(), 0);
}

} // namespace library_panel_rules_test
