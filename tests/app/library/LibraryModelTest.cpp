/*
 * Checks the library model, which joins the recorded clips and the open files into one selectable
 * sequence, files first and then clips from the newest down. Clips enter through record() and
 * files through openFile(); the model is then driven by its own methods and judged by its
 * selection, its documents and its status line. Timed behaviour runs on the fixture's scheduler,
 * which the tests advance by hand. Parsing long texts and reading clips back from the store happen
 * in the background, so those tests wait for them in real time.
 */
#include "app/library/LibraryModel.hpp"

#include <algorithm>

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "app/support/LibraryFixture.hpp"
#include "core/document/ClaudeResponseParser.hpp"
#include "core/library/SelectionAfterDelete.hpp"
#include "platform/shared/ShortcutLabel.hpp"

using namespace morvane;
using namespace std::chrono_literals;

namespace {

class LibraryModelTest : public ::testing::Test, protected test::LibraryFixture {
protected:
    std::vector<Uuid> ids() const { return model.clipIDs(); }
    // The placeholder keeps an absent message apart from an empty one and makes it readable in a
    // failure.
    std::string status() const { return model.statusMessage().value_or("<none>"); }

    // Only builds the value. The model knows the collection once the test passes it to
    // saveCollections().
    ClipCollection collection(std::string name, CollectionRule rule)
    {
        return {Uuid::generate(), std::move(name), "folder", std::move(rule), 0};
    }
};

} // namespace

// --- State, selection and status line ---------------------------------------------------

TEST_F(LibraryModelTest, ListsTheCollectionsClipsAndNarrowsThemByTheSearch)
{
    const auto terminalClip = record("git log --oneline", "org.gnome.Terminal");
    const auto editorClip = record("log of the editor");
    const auto other = record("unrelated words");
    auto terminal = collection("Terminal", CollectionRule::sourceBundles({"org.gnome.Terminal"}));
    repository.saveCollections({terminal});

    EXPECT_EQ(ids(), (std::vector{other, editorClip, terminalClip}));

    // Blank text is no search at all, so everything stays listed instead of nothing matching.
    model.setQuery(" \t ");
    EXPECT_EQ(ids(), (std::vector{other, editorClip, terminalClip})) << "a blank query";
    model.setQuery("\n");
    EXPECT_EQ(ids(), (std::vector{other, editorClip, terminalClip}))
        << "line breaks are handed to the search, which finds no terms in them";

    // The spaces around the word are not part of the term: "log" is found in both clips that
    // contain it.
    model.setQuery("  log ");
    EXPECT_EQ(ids(), (std::vector{editorClip, terminalClip}));

    // Search and collection apply together. Both clips match "log", but only one came from the
    // terminal.
    model.setSelectedCollectionID(terminal.id);
    EXPECT_EQ(ids(), (std::vector{terminalClip})) << "a hit outside the collection is dropped";

    // An id that belongs to no collection filters nothing, so the search results come back whole
    // and the list does not go empty.
    model.setSelectedCollectionID(Uuid::generate());
    EXPECT_EQ(ids(), (std::vector{editorClip, terminalClip})) << "an unknown collection";
}

TEST_F(LibraryModelTest, SearchResultsFollowTheLibraryAsItChanges)
{
    // The order of results is the ranking's concern. Sorting both sides by id compares only which
    // clips are found.
    const auto sorted = [](std::vector<Uuid> list) {
        std::sort(list.begin(), list.end());
        return list;
    };
    const auto api = record("deploy the api");
    const auto web = record("deploy the web");
    // The places made ahead of the first key are made again once clips come and go.
    model.prepareSearch();
    model.setQuery("deploy");
    EXPECT_EQ(sorted(ids()), sorted({api, web}));

    // Each new clip goes in front and moves every other one a place down.
    const auto docs = record("deploy the docs");
    record("unrelated words");
    EXPECT_EQ(sorted(ids()), sorted({api, web, docs}));
    // The clips stand as unrelated, docs, web, api, so this removal moves only the last one up. A
    // place remembered from before would now point past the end.
    repository.deleteClip(web);
    EXPECT_EQ(sorted(ids()), sorted({api, docs}));
    record("deploy the api"); // the same text again moves it to the front
    EXPECT_EQ(sorted(ids()), sorted({api, docs}));

    // An import sorts the whole list by age again, with no row step: every clip may stand
    // somewhere else (the api clip, first until now, goes last).
    ClipboardItem imported;
    // Built by hand because record() would put it in front as a new copy, while an import brings
    // its own dates.
    imported.id = Uuid::generate();
    imported.rawText = imported.normalizedText = "deploy the cli";
    imported.createdAt = imported.updatedAt = dateFromReferenceSecondsUnchecked(700'000'002.5);
    imported.contentHash = ClipboardItem::hash(imported.rawText);
    ASSERT_EQ(repository.importItems({imported}).added, 1u);
    // Makes sure the reordering took place. If the api clip had stayed in front, the search check
    // after it would prove nothing about moved places.
    ASSERT_EQ(repository.summaries().back().item.id, api);
    EXPECT_EQ(sorted(ids()), sorted({api, docs, imported.id}));

    // An edit leaves every clip where it stands, but the index files the new text anew.
    repository.replaceText(docs, "deploy the handbook");
    EXPECT_EQ(sorted(ids()), sorted({api, docs, imported.id}));
    // The word searched for is gone from the text, so the clip must leave the results. The edit
    // before kept the word and the clip stayed.
    repository.replaceText(docs, "nothing to ship");
    EXPECT_EQ(sorted(ids()), sorted({api, imported.id}));
}

TEST_F(LibraryModelTest, SelectedClipFallsBackToTheFirstOfTheList)
{
    // hasSelectedClip answers as selectedClip does, in every state below.
    const auto selected = [&]() -> std::optional<Uuid> {
        const auto clip = model.selectedClip();
        EXPECT_EQ(model.hasSelectedClip(), clip.has_value());
        return clip ? std::optional(clip->id()) : std::nullopt;
    };
    EXPECT_FALSE(selected());
    const auto first = record("first");
    const auto second = record("second");
    // Nothing has been selected yet, and still the newest clip is given.
    EXPECT_EQ(selected(), second);

    model.setSelection(LibrarySelection::clip(first));
    EXPECT_EQ(selected(), first);
    // The selection still names the deleted clip. Only the answer falls back, to the first clip
    // listed.
    repository.deleteClip(first);
    EXPECT_EQ(selected(), second) << "a deleted clip gives way to the list";
    model.setQuery("nothing like it");
    EXPECT_FALSE(selected()) << "a deleted clip and an empty list";
    model.setQuery("");

    const auto file = openFile("notes.txt");
    model.setSelection(LibrarySelection::file(file));
    // A selected file holds the fallback back, although the list does have a clip.
    EXPECT_FALSE(selected());
    EXPECT_EQ(model.selectedFile()->id, file);
    files.close(file);
    // The selection may still name the closed file, but no file is given for it.
    EXPECT_FALSE(model.selectedFile());
}

TEST_F(LibraryModelTest, SelectFirstIfNeededKeepsWhatStillExists)
{
    const auto a = record("alpha");
    const auto b = record("beta");

    model.setSelection(LibrarySelection::clip(a));
    // The query hides the selected clip. Whether a selection may stay depends on the clip being in
    // the library, not on its being listed.
    model.setQuery("beta");
    model.selectFirstIfNeeded();
    EXPECT_EQ(model.selection(), LibrarySelection::clip(a)) << "hidden by the query, still there";

    model.setQuery("");
    repository.deleteClip(a);
    const auto file = openFile("notes.txt");
    model.selectFirstIfNeeded();
    EXPECT_EQ(model.selection(), LibrarySelection::file(file)) << "files come first";

    // With the selected file closed and no other open, the choice passes on to the clips.
    files.close(file);
    model.selectFirstIfNeeded();
    EXPECT_EQ(model.selection(), LibrarySelection::clip(b));

    repository.clearAll();
    // With neither clips nor files left, the old selection is cleared and not merely left pointing
    // at nothing.
    model.selectFirstIfNeeded();
    EXPECT_FALSE(model.selection());
}

TEST_F(LibraryModelTest, MoveSelectionWalksFilesThenClipsWithoutWrapping)
{
    model.moveSelection(1);
    EXPECT_FALSE(model.selection()) << "nothing to select";

    const auto older = record("older");
    const auto newer = record("newer");
    const auto file = openFile("notes.txt");

    // The sequence is file, newer, older. With nothing selected a step lands on its first entry
    // and not on the second.
    model.moveSelection(1);
    EXPECT_EQ(model.selection(), LibrarySelection::file(file)) << "nothing selected: the first";
    model.moveSelection(-1);
    EXPECT_EQ(model.selection(), LibrarySelection::file(file));
    model.moveSelection(1);
    EXPECT_EQ(model.selection(), LibrarySelection::clip(newer));
    // Five steps from index 1 of three entries stop at index 2, the last one.
    model.moveSelection(5);
    EXPECT_EQ(model.selection(), LibrarySelection::clip(older));
    model.moveSelection(1);
    EXPECT_EQ(model.selection(), LibrarySelection::clip(older));
}

TEST_F(LibraryModelTest, OnlyADifferentClipResetsTheReadingState)
{
    const auto a = record("alpha");
    const auto b = record("beta");
    const auto file = openFile("notes.txt");
    model.setSelection(LibrarySelection::clip(a));
    // A counter and not a flag, so the test compares it with this starting value.
    const auto scrolls = model.sectionScrollRequest();

    // Sets values that a reset would change, index 2 and true, so that both keeping and resetting
    // can be seen.
    const auto dirty = [this] {
        model.setCurrentSectionIndex(2);
        model.setEverythingSelected(true);
    };
    struct Case {
        const char *name;
        std::optional<LibrarySelection> selection;
        bool resets;
    };
    // The order matters, because each case starts from the selection the one before left. A file
    // and then nothing come in between, and the move from there to b still resets.
    const Case cases[] = {
        {"the same clip", LibrarySelection::clip(a), false},
        {"a file", LibrarySelection::file(file), false},
        {"nothing", std::nullopt, false},
        {"a different clip", LibrarySelection::clip(b), true},
    };
    // A running total: the counter must rise by exactly one at the reset and stand still in the
    // other cases.
    int expectedScrolls = scrolls;
    for (const auto &c : cases) {
        dirty();
        model.setSelection(c.selection);
        expectedScrolls += c.resets ? 1 : 0;
        EXPECT_EQ(model.currentSectionIndex(), c.resets ? 0 : 2) << c.name;
        EXPECT_EQ(model.isEverythingSelected(), !c.resets) << c.name;
        EXPECT_EQ(model.sectionScrollRequest(), expectedScrolls) << c.name;
    }
}

TEST_F(LibraryModelTest, FocusChangesAnnounceThePaneOnce)
{
    EXPECT_EQ(model.focus(), FocusTarget::library);
    EXPECT_FALSE(model.statusMessage()) << "start-up announces nothing";
    // Setting the focus it already has is no change, so there is no announcement.
    model.setFocus(FocusTarget::library);
    EXPECT_FALSE(model.statusMessage());

    model.setFocus(FocusTarget::search);
    EXPECT_TRUE(model.isSearchFocused());
    EXPECT_EQ(status(), "Search — ↑↓ changes clip");
    model.setFocus(FocusTarget::content);
    EXPECT_FALSE(model.isSearchFocused());
    EXPECT_EQ(status(), "Content — ↑↓ moves by section");
    model.setFocus(FocusTarget::library);
    EXPECT_EQ(status(), "Library — ↑↓ changes clip");
}

TEST_F(LibraryModelTest, StatusLineClearsThreeSecondsAfterTheLatestAnnouncement)
{
    // The first message would end at 3 s and the second, made at 2 s, at 5 s. The checks fall at
    // 3.5 s, 4.999 s and 5 s, past the first deadline and on both sides of the second.
    model.announce("first");
    scheduler.advance(2s);
    model.announce("second");
    scheduler.advance(1500ms);
    EXPECT_EQ(status(), "second") << "the first one's timer clears nothing";
    scheduler.advance(1499ms);
    EXPECT_EQ(status(), "second");
    scheduler.advance(1ms);
    EXPECT_FALSE(model.statusMessage());

    // Unlike announce(), this sets no timer, so the message stays until something replaces it.
    model.setStatusMessage("changed on disk");
    scheduler.advance(10s);
    EXPECT_EQ(status(), "changed on disk") << "a direct write stays";
}

TEST_F(LibraryModelTest, RevealsARecordedClipUnlessAFileIsShown)
{
    const auto clip = record("answer");
    model.revealRecordedClip(clip);
    EXPECT_EQ(model.selection(), LibrarySelection::clip(clip));
    const auto file = openFile("notes.txt");
    // With a file on show, a clip recorded in the background must not take the reader away from
    // it.
    model.setSelection(LibrarySelection::file(file));
    model.revealRecordedClip(clip);
    EXPECT_EQ(model.selection(), LibrarySelection::file(file));
}

// --- Documents, display modes and sections ----------------------------------------------

TEST_F(LibraryModelTest, DisplayModeFollowsTheFormatUntilTheUserChoosesOne)
{
    const auto id = record("some text");
    struct Case {
        ContentFormat format;
        // Whether the setting for parsing responses is on. In the table it matters to one format,
        // which falls from document to text without it.
        bool parsesResponses;
        DisplayMode expected;
    };
    const Case cases[] = {
        {ContentFormat::markdown, true, DisplayMode::raw},
        {ContentFormat::claudeResponse, true, DisplayMode::document},
        {ContentFormat::claudeResponse, false, DisplayMode::text},
        {ContentFormat::plainText, true, DisplayMode::text},
        {ContentFormat::json, true, DisplayMode::text},
    };
    for (const auto &c : cases) {
        repository.setFormat(c.format, id);
        settings.store().setParsesClaudeResponses(c.parsesResponses);
        // The clip is fetched again in each round, since the mode is worked out from the format of
        // the clip that is passed in.
        EXPECT_EQ(model.displayMode(*repository.summary(id)), c.expected) << title(c.format);
    }

    const auto plain = openFile("notes.txt");
    const auto markdown = openFile("notes.md", "# Notes", ContentFormat::markdown);
    EXPECT_EQ(model.displayMode(*files.file(plain)), DisplayMode::text);
    // A Markdown file opens rendered, while a Markdown clip starts raw as in the table above.
    EXPECT_EQ(model.displayMode(*files.file(markdown)), DisplayMode::document);
}

TEST_F(LibraryModelTest, CyclingAnnouncesEachModeForClipsAndFiles)
{
    model.cycleDisplayMode();
    EXPECT_FALSE(model.statusMessage()) << "nothing to cycle";

    const auto id = record("# Heading\n\ntext");
    repository.setFormat(ContentFormat::markdown, id);
    // A section index from the old mode, to show that cycling returns to the first section.
    model.setCurrentSectionIndex(1);
    // Nothing has been selected, so this acts on the clip the model falls back to. From raw the
    // next mode is document.
    model.cycleDisplayMode();
    EXPECT_EQ(model.displayMode(*repository.summary(id)), DisplayMode::document);
    EXPECT_EQ(status(), "Rendered as a document.");
    EXPECT_EQ(model.currentSectionIndex(), 0);

    const auto file = openFile("notes.txt");
    model.setSelection(LibrarySelection::file(file));
    // The file starts as plain text, so three steps go through raw and document and end where they
    // began.
    const std::pair<DisplayMode, const char *> steps[] = {
        {DisplayMode::raw, "Showing the exact copied text."},
        {DisplayMode::document, "Rendered as a document."},
        {DisplayMode::text, "Showing plain text."},
    };
    for (const auto &[mode, message] : steps) {
        model.cycleDisplayMode();
        EXPECT_EQ(model.displayMode(*files.file(file)), mode);
        EXPECT_EQ(status(), message);
    }
}

TEST_F(LibraryModelTest, DocumentsAreCachedPerCleanUpSettingAndEmptiedAtTheirBounds)
{
    // Contains colour codes of a terminal, so the document differs depending on whether clean-up
    // is on.
    const auto id = record("\x1b[31mred\x1b[0m words");
    const auto clip = *repository.summary(id);
    settings.store().setCleansTerminalArtefacts(true);
    const auto cleaned = model.document(clip);
    settings.store().setCleansTerminalArtefacts(false);
    const auto raw = model.document(clip);
    EXPECT_NE(*cleaned, *raw);
    // One clip holds two cache entries, one for each clean-up setting. Going back to the first
    // setting finds its entry and adds none.
    EXPECT_EQ(model.cachedClipDocuments(), 2u);
    settings.store().setCleansTerminalArtefacts(true);
    EXPECT_EQ(model.document(clip), cleaned) << "found again, not parsed anew";
    EXPECT_EQ(model.cachedClipDocuments(), 2u);

    // The library keeps no blank clip, so this one is made by hand.
    auto blank = clip;
    // A new id, so that the cache cannot answer with the document of the clip it was copied from.
    blank.item.id = Uuid::generate();
    blank.item.rawText = " \n \n";
    blank.lineCount = 3;
    EXPECT_EQ(*model.document(blank), ClaudeDocument::empty);

    // The number in the text makes every clip a new one. Recording the same text twice would bring
    // back a cached clip, and the loop would not end.
    for (int i = 0; model.cachedClipDocuments() < LibraryModel::clipDocumentCacheLimit; ++i)
        model.document(*repository.summary(record("clip " + std::to_string(i))));
    model.document(*repository.summary(record("one more")));
    // Going over the limit empties the whole cache and not just its oldest entry, so only the
    // newest document is left.
    EXPECT_EQ(model.cachedClipDocuments(), 1u);

    auto file = *files.file(openFile("notes.md", "# one", ContentFormat::markdown));
    // Runs one round more than the limit allows. The buffer changes only in this local copy, which
    // is enough, as the model parses the file it is given.
    for (std::size_t i = 0; i <= LibraryModel::fileDocumentCacheLimit; ++i) {
        file.buffer = "# version " + std::to_string(i);
        model.document(file);
    }
    EXPECT_EQ(model.cachedFileDocuments(), 1u);

    // A long file changed in its middle, its length kept, is parsed anew; its first text
    // again is found.
    const std::string text = "# long\n\n" + std::string(20000, 'x') + "\n";
    file.buffer = text;
    const auto first = model.document(file);
    // The run of x starts at index 8 and is 20000 long, so this lies well inside it. Length,
    // beginning and end stay the same, and a cache that looked only at those would return the old
    // document.
    file.buffer[10100] = 'y';
    const auto changed = model.document(file);
    EXPECT_NE(*changed, *first);
    file.buffer = text;
    // Compared without dereferencing: the document kept for the first text is found again after
    // another version came between.
    EXPECT_EQ(model.document(file), first);
}

TEST_F(LibraryModelTest, LongTextsShowTheirOpeningAtOnceAndTheWholeOnceParsed)
{
    // Grows until it is just over the threshold at which only an opening is shown first. Each
    // round adds a heading, a paragraph and a list, which gives the opening many places to end.
    std::string text;
    for (int i = 0; text.size() <= LibraryModel::openingThreshold; ++i) {
        const auto n = std::to_string(i);
        text +=
            "## Step " + n + "\n\nThe fix in src/core/Module" + n + ".cpp holds.\n\n- a\n- b\n\n";
    }
    // Without clean-up the model parses the text as it is, so its result can be compared with the
    // parser's own.
    settings.store().setCleansTerminalArtefacts(false);
    const auto whole = ClaudeResponseParser::parse(text);
    QSignalSpy completed(&model, &LibraryModel::documentCompleted);

    // Takes a function, so that clips and files go through the same checks: opening first, then
    // the signal, then the whole.
    const auto check = [&](auto shown, const char *what) {
        // The opening has to be a true beginning of the whole: more than one block, fewer than
        // all, and each equal to its counterpart. Otherwise the text would jump when the rest
        // arrives.
        const auto opening = shown();
        ASSERT_GT(opening->blocks.size(), 1u) << what;
        ASSERT_LT(opening->blocks.size(), whole.blocks.size()) << what;
        EXPECT_TRUE(
            std::equal(opening->blocks.begin(), opening->blocks.end(), whole.blocks.begin()))
            << what;
        EXPECT_EQ(shown(), opening) << what << ": the same opening while the whole is parsed";
        // The wait runs the event loop, through which the finished document reaches the model.
        ASSERT_TRUE(completed.wait(60000)) << what;
        const auto shownWhole = shown();
        EXPECT_EQ(*shownWhole, whole) << what;
        EXPECT_EQ(shown(), shownWhole) << what << ": kept, not parsed again";
    };
    const auto clip = *repository.summary(record(text));
    check([&] { return model.shownDocument(clip); }, "clip");
    // The whole document takes the place of the opening, so the clip does not hold two entries.
    EXPECT_EQ(model.cachedClipDocuments(), 1u);
    // Both ways of asking end at the same cached document once the whole is there.
    EXPECT_EQ(model.document(clip), model.shownDocument(clip));

    const auto file = *files.file(openFile("long.md", text, ContentFormat::markdown));
    check([&] { return model.shownDocument(file); }, "file");
    EXPECT_EQ(model.document(file), model.shownDocument(file));

    // A short text is parsed whole at once.
    completed.clear();
    const auto shortClip = *repository.summary(record("# short\n\ntext"));
    // Below the threshold the first answer is already complete, and no signal follows.
    EXPECT_EQ(*model.shownDocument(shortClip), ClaudeResponseParser::parse("# short\n\ntext"));
    EXPECT_EQ(completed.count(), 0);
}

TEST_F(LibraryModelTest, MovesThroughSectionsAndAnnouncesThePosition)
{
    // Three headings make three sections. The middle one has no text, so only its position can be
    // announced.
    const auto id = record("# Plan\n\none\n\n#\n\ntwo\n\n## Done\n\nthree");
    // This format is shown as a document by default, and sections exist only there. The end of the
    // test switches to Markdown, which is shown raw.
    repository.setFormat(ContentFormat::claudeResponse, id);
    model.setSelection(LibrarySelection::clip(id));
    ASSERT_EQ(model.currentSections().size(), 3u);
    const auto scrolls = model.sectionScrollRequest();

    model.moveSection(1);
    EXPECT_EQ(status(), "2 of 3") << "an empty heading gives no title";
    EXPECT_TRUE(model.isScrollingToSection());
    model.moveSection(1);
    EXPECT_EQ(status(), "Done — 3 of 3");
    // Already at the last section: the index stays at 2, but the request counter still rises, so
    // the view scrolls back to the heading if the reader had moved away.
    model.moveSection(1);
    EXPECT_EQ(model.currentSectionIndex(), 2);
    EXPECT_EQ(model.sectionScrollRequest(), scrolls + 3) << "the end still scrolls";
    EXPECT_EQ(status(), "Done — 3 of 3");
    // Seven steps back from index 2 stop at 0 and do not wrap.
    model.moveSection(-7);
    EXPECT_EQ(status(), "Plan — 1 of 3");

    const auto clip = *repository.summary(id);
    // While the view moves to a section by itself, its scroll reports must not change the index.
    // At 300 ms they are still ignored, at 320 ms they count again.
    scheduler.advance(300ms);
    model.noteScrolled(5, clip);
    EXPECT_EQ(model.currentSectionIndex(), 0) << "ignored while the jump settles";
    scheduler.advance(20ms);
    EXPECT_FALSE(model.isScrollingToSection());
    model.noteScrolled(5, clip);
    // The same report that was dropped before now leads to the last section.
    EXPECT_EQ(model.currentSectionIndex(), 2);

    repository.setFormat(ContentFormat::markdown, id);
    // Cleared first, so that a message left from the moves above is not taken for a new one.
    model.setStatusMessage(std::nullopt);
    model.moveSection(1);
    EXPECT_FALSE(model.statusMessage()) << "a raw Markdown clip has no sections";
}

TEST_F(LibraryModelTest, PlainTextRendersProseAndKeepsOtherTextsAsNormalised)
{
    const auto prose = record("**bold** words");
    repository.setFormat(ContentFormat::markdown, prose);
    EXPECT_EQ(model.plainText(*repository.summary(prose)), "bold words");
    // In code the two stars are operators. Treating the text as Markdown could remove them and
    // change what is copied.
    const auto code = record("int **p = 0;");
    repository.setFormat(ContentFormat::sourceCode, code);
    const auto clip = *repository.summary(code);
    EXPECT_EQ(model.plainText(clip), "int **p = 0;");
}

TEST_F(LibraryModelTest, AClipKeptWithoutItsTextIsReadBeforeItIsShownCopiedOrPasted)
{
    // With pasting off, pasteSelected() only has to fill the clipboard, and no target app is
    // needed.
    settings.store().setAutomaticPasteEnabled(false);
    const auto shown = record("# Heading\n\nthe **whole** text");
    repository.setFormat(ContentFormat::markdown, shown);
    const auto copied = record("copied from the store\r\nsecond line");
    const auto pasted = record("pasted from the store");
    // Later copies push these out of the texts kept at hand, and the writes reach the store.
    for (int i = 0; i < 12; ++i)
        record("later " + std::to_string(i));
    // Writes to the store run in the background. Until they are done, a clip's text cannot be
    // counted on to be readable from there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !repository.writer().isDraining(); }, 10000));
    ASSERT_FALSE(repository.wholeClipAtHand(shown));
    // The line count is known without the text, so a row can show it before anything is read.
    EXPECT_EQ(repository.summary(copied)->lineCount, 2u);

    std::vector<Uuid> arrived;
    QObject::connect(&model, &LibraryModel::clipTextArrived,
                     [&](const Uuid &id) { arrived.push_back(id); });
    model.setSelection(LibrarySelection::clip(shown));
    // Asking for the clip sets the reading off. The copy taken here stays without text, which the
    // checks below make use of.
    const auto lean = *model.selectedClip();
    EXPECT_TRUE(lean.item.rawText.empty()) << "given at once, without its text";
    // A store that is idle may answer before the model is asked again.
    if (arrived.empty() && !repository.wholeClipAtHand(shown)) {
        // An empty document stands in until the text is there. Caching it would keep the clip
        // blank after the text had arrived.
        EXPECT_EQ(*model.document(lean), ClaudeDocument::empty);
        EXPECT_EQ(model.cachedClipDocuments(), 0u) << "an empty stand-in is not kept";
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !arrived.empty(); }, 10000));
    EXPECT_EQ(arrived, std::vector{shown}) << "read once however often it was asked for";
    EXPECT_EQ(model.selectedClip()->item.rawText, "# Heading\n\nthe **whole** text");
    // The old copy without text is passed on purpose: the model finds the text by the clip's id
    // and does not rely on the copy.
    EXPECT_EQ(model.plainText(lean), "Heading\n\nthe whole text");

    model.setSelection(LibrarySelection::clip(copied));
    model.copySelected();
    // Copying has to wait for the text, so the message marks the moment it is done.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.statusMessage().has_value(); }, 10000));
    EXPECT_EQ(clipboardText(), "copied from the store\r\nsecond line");
    // 21 characters, the CRLF counted as one, and 11 more make 33.
    EXPECT_EQ(status(), "Copied 33 characters.");

    // Must be empty again, or the wait below would end at once on the message from the copy.
    model.setStatusMessage(std::nullopt);
    model.setSelection(LibrarySelection::clip(pasted));
    model.pasteSelected();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.statusMessage().has_value(); }, 10000));
    EXPECT_EQ(clipboardText(), "pasted from the store");
}

// Stepping through the list reads the next clip the same way ahead, so that its text is at
// hand when the step reaches it.
TEST_F(LibraryModelTest, SteppingThroughTheListReadsTheNextClipAhead)
{
    std::vector<Uuid> older;
    for (int i = 0; i < 4; ++i)
        older.push_back(record("older clip " + std::to_string(i)));
    // Pushes the older texts out of the ones kept at hand. The assertions below confirm it, since
    // otherwise nothing would need reading ahead.
    for (int i = 0; i < 12; ++i)
        record("later " + std::to_string(i));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !repository.writer().isDraining(); }, 10000));
    ASSERT_FALSE(repository.wholeClipAtHand(older[0]));
    ASSERT_FALSE(repository.wholeClipAtHand(older[3]));

    // Newest first: older[3], older[2], older[1], older[0].
    model.setSelection(LibrarySelection::clip(older[2]));
    // Moves down from older[2] to older[1], so the next one in that direction is older[0].
    model.moveSelection(1);
    EXPECT_EQ(model.selection(), LibrarySelection::clip(older[1]));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return repository.wholeClipAtHand(older[0]).has_value(); }, 10000));
    // The direction turns: the step returns to older[2], and now older[3] above it is read ahead.
    model.moveSelection(-1);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return repository.wholeClipAtHand(older[3]).has_value(); }, 10000));
}

// --- Actions ----------------------------------------------------------------------------

TEST_F(LibraryModelTest, CopiesTheSelectedClipAndCountsUserPerceivedCharacters)
{
    model.copySelected();
    EXPECT_FALSE(model.statusMessage()) << "an empty list copies nothing";

    struct Case {
        std::string text;
        const char *message;
    };
    // The second text counts 4 Hebrew letters with their points, a space, an e with its accent, a
    // space and one emoji with its skin tone, 8 in all. In the third the CRLF is one character, so
    // 4 + 1 + 4 gives 9.
    const Case cases[] = {
        {"x", "Copied 1 characters."},
        {"שָׁלוֹם e\xCC\x81 👍🏽", "Copied 8 characters."},
        {"line\r\nnext", "Copied 9 characters."},
    };
    for (const auto &c : cases) {
        model.setSelection(LibrarySelection::clip(record(c.text)));
        // Taken before the copy, because earlier rounds have written too. The copy must add
        // exactly one.
        const auto writes = pasteboardWrites.size();
        model.copySelected();
        EXPECT_EQ(status(), c.message) << c.text;
        EXPECT_EQ(clipboardText(), c.text);
        EXPECT_EQ(pasteboardWrites.size(), writes + 1) << "the monitor is told";
    }
    // Text handed over directly is announced without a count and is not marked as concealed.
    model.copy("rendered");
    EXPECT_EQ(status(), "Copied.");
    EXPECT_FALSE(pasteboard.read()->concealed);

    // Turned off so that the sensitive text is recorded at all and can be copied back.
    settings.store().setSkipsSensitiveContent(false);
    model.setSelection(LibrarySelection::clip(record(test::privateKeyText)));
    model.copySelected();
    EXPECT_TRUE(pasteboard.read()->concealed) << "a sensitive clip goes back concealed";
}

TEST_F(LibraryModelTest, PastingAnnouncesTheOutcome)
{
    model.setSelection(LibrarySelection::clip(record("to paste")));
    model.pasteSelected();
    // Lets the scheduled steps of the paste run. One second is also short enough for the message,
    // which clears after three.
    scheduler.advance(1s);
    EXPECT_EQ(status(), "Copied. There is no app to paste into — switch to one and press " +
                            shortcutLabel(u"⌘V").toStdString() + ".");

    settings.store().setAutomaticPasteEnabled(true);
    // Gives the paste a target, whose display name then appears in the message.
    workspace.switchTo(test::application(11, "org.gnome.TextEditor", "Text Editor"));
    model.pasteSelected();
    scheduler.advance(1s);
    EXPECT_EQ(status(), "Pasted into Text Editor.");
}

TEST_F(LibraryModelTest, FavouritesFormatsAndCollectionsAnnounceTheirChange)
{
    const auto id = record("text");
    // Works without a selection, on the clip the model falls back to.
    model.toggleFavoriteSelected();
    EXPECT_EQ(status(), "Added to favourites.");
    EXPECT_TRUE(repository.summary(id)->item.isFavorite);
    model.toggleFavoriteSelected();
    EXPECT_EQ(status(), "Removed from favourites.");

    // Puts a document in the cache, so that the zero after the change of format shows it was
    // dropped. The old document was parsed under the old format.
    model.document(*repository.summary(id));
    model.setFormat(ContentFormat::shellOutput, id);
    EXPECT_EQ(status(), "Format set to Terminal.");
    EXPECT_EQ(model.cachedClipDocuments(), 0u);
    // Marks the format as chosen by the user and not detected.
    EXPECT_TRUE(repository.summary(id)->item.formatWasOverridden);

    // Not saved to the repository: filing the clip takes only the id and the name from the value
    // passed in.
    const auto work = collection("Work", CollectionRule::custom());
    model.assign(work, id);
    EXPECT_EQ(status(), "Filed in Work.");
    EXPECT_EQ(repository.summary(id)->item.collectionID, work.id);
    // No collection means taking the clip out of the one it is in.
    model.assign(std::nullopt, id);
    EXPECT_EQ(status(), "Removed from its collection.");
    EXPECT_FALSE(repository.summary(id)->item.collectionID);
}

TEST_F(LibraryModelTest, DeletingTheSelectedClipSelectsANeighbour)
{
    const auto c = record("c");
    const auto b = record("b");
    const auto a = record("a"); // list: a, b, c

    model.setSelection(LibrarySelection::clip(b));
    model.deleteClip(b);
    EXPECT_EQ(model.selection(), LibrarySelection::clip(c)) << "the one below";
    model.deleteClip(c);
    EXPECT_EQ(model.selection(), LibrarySelection::clip(a)) << "the last: the one above";

    const auto d = record("d"); // list: d, a
    // Here the selected clip is not the one deleted, so the selection has nothing to react to.
    model.deleteClip(d);
    EXPECT_EQ(model.selection(), LibrarySelection::clip(a)) << "not selected: unchanged";

    const auto e = record("e"); // list: e, a
    model.setQuery("e");
    // The query lists only e, so the selected clip has no place in the list and therefore no
    // neighbour to pass the selection to.
    model.setSelection(LibrarySelection::clip(a));
    model.deleteClip(a);
    EXPECT_EQ(model.selection(), LibrarySelection::clip(e)) << "hidden by the query: the first";
    model.setQuery("");
    model.deleteClip(e);
    EXPECT_FALSE(model.selection()) << "the only clip";
}

// Tests the rule on its own, with plain numbers as ids, apart from the model that applies it.
TEST(SelectionAfterDelete, PicksBelowThenAboveThenNothing)
{
    using V = std::vector<int>;
    struct Case {
        int gone;
        V list;
        std::optional<int> selected, expected;
    };
    // The list is the one before the deletion. Deleting 2 from 1, 2, 3 gives 3; deleting 3 has
    // nothing below and gives 2. The 9 is not in its list, so the first entry is taken. A
    // selection other than the deleted id, or none, stays as it is.
    const Case cases[] = {
        {2, V{1, 2, 3}, 2, 3},
        {3, V{1, 2, 3}, 3, 2},
        {1, V{1}, 1, std::nullopt},
        {9, V{1, 2}, 9, 1},
        {9, V{}, 9, std::nullopt},
        {2, V{1, 2}, 1, 1},
        {2, V{1, 2}, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SelectionAfterDelete::selection(c.gone, c.list, c.selected), c.expected)
            << c.gone;
}

TEST_F(LibraryModelTest, ClearingTheLibraryAsksOnceWithTheClipCount)
{
    record("one");
    record("two");
    const auto file = openFile("notes.txt");
    // A search is active to show that clearing leaves it in place.
    model.setQuery("o");
    std::vector<std::size_t> asked;
    bool agree = false;
    // The model asks through this callback, and false cancels. Recording the counts shows both how
    // often it asked and what it would have told the user.
    model.confirmClearing = [&](std::size_t count) {
        asked.push_back(count);
        return agree;
    };

    model.clearEverything();
    EXPECT_EQ(repository.summaries().size(), 2u) << "cancelled: nothing deleted";
    EXPECT_FALSE(model.statusMessage());

    agree = true;
    model.setSelection(LibrarySelection::file(file));
    model.clearEverything();
    EXPECT_TRUE(repository.summaries().empty());
    // Asked once per attempt, each time with both clips, since the cancelled attempt removed none.
    EXPECT_EQ(asked, (std::vector<std::size_t>{2, 2}));
    EXPECT_EQ(status(), "Library cleared.");
    // Clearing concerns the clips only, so an open file stays selected.
    EXPECT_EQ(model.selection(), LibrarySelection::file(file));
    EXPECT_EQ(model.query(), "o");

    model.clearEverything();
    EXPECT_EQ(asked.size(), 2u) << "an empty library has nothing to confirm";
}

TEST_F(LibraryModelTest, CyclesThroughTheCollectionsWrappingAround)
{
    const auto shellClip = record("ls -la", "org.gnome.Terminal");
    const auto a = collection("A", CollectionRule::all());
    const auto b = collection("B", CollectionRule::sourceBundles({"org.gnome.Terminal"}));
    const auto c = collection("C", CollectionRule::favorites());
    repository.saveCollections({a, b, c});

    // No collection chosen counts as standing on the first, so a step forward goes to the second
    // and, further down, a step back wraps to the last.
    model.cycleCollection(1);
    EXPECT_EQ(model.selectedCollectionID(), b.id);
    // Changing the collection moves the selection to the first clip it lists.
    EXPECT_EQ(model.selection(), LibrarySelection::clip(shellClip));
    model.setSelectedCollectionID(std::nullopt);
    model.cycleCollection(-1);
    EXPECT_EQ(model.selectedCollectionID(), c.id);
    EXPECT_FALSE(model.selection()) << "no favourites";
    // Forward from the last collection wraps to the first, which is then chosen by its id.
    model.cycleCollection(1);
    EXPECT_EQ(model.selectedCollectionID(), a.id);

    const auto file = openFile("notes.txt");
    model.setSelection(LibrarySelection::file(file));
    // A selected file does not belong to any collection, so the change leaves it selected.
    model.cycleCollection(1);
    EXPECT_EQ(model.selection(), LibrarySelection::file(file));
}

TEST_F(LibraryModelTest, ClosingFilesMovesTheSelectionAndDropsUndoHistories)
{
    const auto clip = record("clip");
    const auto one = openFile("one.txt");
    const auto two = openFile("two.txt");
    const auto three = openFile("three.txt");
    // An unusual limit marks this history. If it is gone after closing, a later request gave a new
    // one.
    undo.manager(two)->setUndoLimit(7);

    model.setSelection(LibrarySelection::file(two));
    // The middle file gives way to the one below. The last file then gives way to the one above,
    // and with no file left the first clip is taken.
    model.closeFile(two);
    EXPECT_EQ(model.selection(), LibrarySelection::file(three));
    EXPECT_NE(undo.manager(two)->undoLimit(), 7) << "its history was dropped";
    model.closeFile(three);
    EXPECT_EQ(model.selection(), LibrarySelection::file(one));
    model.closeFile(one);
    EXPECT_EQ(model.selection(), LibrarySelection::clip(clip));

    const auto four = openFile("four.txt");
    model.closeFile(four);
    // Closing a file in the background leaves the selection where it is.
    EXPECT_EQ(model.selection(), LibrarySelection::clip(clip)) << "not selected";

    model.setSelection(LibrarySelection::file(openFile("five.txt")));
    // Every file goes at once, so there is no neighbour to choose and the selection passes
    // straight to the clips.
    model.closeAllFiles();
    EXPECT_EQ(model.selection(), LibrarySelection::clip(clip));
    EXPECT_TRUE(files.files().empty());
    EXPECT_EQ(status(), "Closed every file.");
}

TEST_F(LibraryModelTest, SelectsAndCopiesTheWholeRenderedDocument)
{
    const auto id = record("**bold** words");
    repository.setFormat(ContentFormat::markdown, id);
    // Selecting everything needs a rendered document and a focus outside the search field. Each
    // refusal here leaves one of the two unmet.
    EXPECT_FALSE(model.selectEverything()) << "shown raw";
    model.setDisplayMode(DisplayMode::document, *repository.summary(id));
    model.setFocus(FocusTarget::search);
    EXPECT_FALSE(model.selectEverything()) << "the search field has the focus";
    model.setFocus(FocusTarget::content);

    // Nothing is selected yet, so it reports false and the caller can treat the key press as an
    // ordinary copy.
    EXPECT_FALSE(model.copyEverythingIfSelected());
    EXPECT_TRUE(model.selectEverything());
    EXPECT_EQ(status(),
              "Everything selected. " + shortcutLabel(u"⌘C").toStdString() + " copies it.");
    EXPECT_TRUE(model.copyEverythingIfSelected());
    // The rendered text is copied, so the stars of the source are gone.
    EXPECT_EQ(clipboardText(), "bold words");
    EXPECT_EQ(status(), "Copied.");
    // Copying ends the selection, so a repeated call would return false again.
    EXPECT_FALSE(model.isEverythingSelected());
}
