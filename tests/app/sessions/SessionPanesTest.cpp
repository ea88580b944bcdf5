/*
 * Tests the rules that turn a session state into the rows and texts of the timeline, task,
 * instruction, file, overview and context panes, and the two list models built on such rows. Small
 * helpers create events, groups and instruction sources, with event times counted back from one
 * fixed moment. Rule tests pass a state or a record to a static function and compare the result
 * with literals. Model tests call setState repeatedly and check the rows and change signals, while
 * an item model tester watches each model for breaches of Qt's contract.
 */
#include <map>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "app/sessions/ContextPanePresenter.hpp"
#include "app/sessions/FileActivityModel.hpp"
#include "app/sessions/SessionPaneTexts.hpp"
#include "app/sessions/TimelineModel.hpp"
#include "app/shared/SymbolTable.hpp"
#include "core/claude/reduce/ClaudeSessionState.hpp"

namespace session_panes_test {

using namespace morvane;

namespace {

// Stands in for the current time, so that ages and rankings do not depend on when the tests run.
const Date now = dateFromReferenceSecondsUnchecked(800'000'000);

// A larger secondsAgo means an older event. Callers append events with falling values, which keeps
// a state's list in time order.
ClaudeEvent event(ClaudeEventKind kind, std::string label, double secondsAgo,
                  std::optional<std::string> path = std::nullopt)
{
    // Every event of the process its own id, whichever tests ran before.
    static std::uint32_t next = 1;
    // The counter goes into the last four bytes with its highest byte first: 258 gives 1 in
    // bytes[14] and 2 in bytes[15]. The other twelve bytes stay zero.
    std::array<std::uint8_t, 16> bytes{};
    for (int i = 0; i < 4; ++i) {
        bytes[15 - i] = static_cast<std::uint8_t>(next >> (8 * i));
    }
    ++next;
    ClaudeEvent e;
    e.id = Uuid(bytes);
    e.sessionID = {"s"};
    e.occurredAt = now - secondsDuration(secondsAgo);
    e.kind = kind;
    e.payload.label = std::move(label);
    e.payload.path = std::move(path);
    return e;
}

// The group holds no events; kind and label are enough for the label rule.
ClaudeEventGroup group(ClaudeEventKind kind, std::string label)
{
    ClaudeEventGroup g;
    g.kind = kind;
    g.label = std::move(label);
    return g;
}

// loadedAt is in reference seconds. The default of 0 makes sources tie, so only the test of load
// order passes other values.
ClaudeInstructionSource source(ClaudeInstructionKind kind, std::string path, std::int64_t bytes,
                               double loadedAt = 0)
{
    ClaudeInstructionSource s;
    s.kind = kind;
    s.path = std::move(path);
    s.byteCount = bytes;
    s.loadedAt = dateFromReferenceSecondsUnchecked(loadedAt);
    return s;
}

} // namespace

TEST(TimelinePane, LabelsDurationsAndKindLooks)
{
    using K = ClaudeEventKind;
    using R = EventGroupRowRule::KindLook;
    // Labels are trimmed first, and one that is blank after that falls back to a text for the
    // kind: "Compacted" for a finished compaction, the raw kind name for cwdChanged.
    EXPECT_EQ(EventGroupRowRule::displayLabel(group(K::compactFinished, "  \n ")), "Compacted");
    EXPECT_EQ(EventGroupRowRule::displayLabel(group(K::cwdChanged, "")), "cwdChanged");
    EXPECT_EQ(EventGroupRowRule::displayLabel(group(K::fileRead, "\n Read a.cpp  ")), "Read a.cpp");

    // 1000 ms is the first value shown in seconds. There is no step to minutes, so 65,000 ms reads
    // "65.0s".
    const std::vector<std::pair<std::int64_t, QString>> durations{
        {0, "0ms"}, {999, "999ms"}, {1000, "1.0s"}, {1500, "1.5s"}, {65000, "65.0s"}};
    // A default-constructed QLocale is the current default. It is put back after the loop because
    // the default belongs to the whole process, and later tests would otherwise format in German.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German)); // the decimal stays a full stop
    for (const auto &[ms, text] : durations) {
        EXPECT_EQ(EventGroupRowRule::durationLabel(ms), text) << ms;
    }
    QLocale::setDefault(previous);

    // Kinds fall into families that share a symbol and a tint: three failures, two that ask for
    // attention and the two ends of a compaction.
    const std::vector<std::tuple<K, const char *, PaletteRole>> looks{
        {K::toolFailed, "xmark.octagon", &MorvanePalette::negative},
        {K::turnFailed, "xmark.octagon", &MorvanePalette::negative},
        {K::apiError, "xmark.octagon", &MorvanePalette::negative},
        {K::notification, "exclamationmark.triangle", &MorvanePalette::branch},
        {K::permissionRequested, "exclamationmark.triangle", &MorvanePalette::branch},
        {K::taskCompleted, "flag.checkered", &MorvanePalette::positive},
        {K::compactStarted, "arrow.trianglehead.2.clockwise", &MorvanePalette::hash},
        {K::compactFinished, "arrow.trianglehead.2.clockwise", &MorvanePalette::hash},
        {K::fileEdited, "pencil", &MorvanePalette::textTertiary},
    };
    for (const auto &[kind, symbol, tint] : looks) {
        const R look = EventGroupRowRule::look(kind);
        EXPECT_EQ(look.symbol, symbol) << rawValue(kind);
        EXPECT_TRUE(look.tint == tint) << rawValue(kind);
    }
    // Every kind's symbol can be drawn: a name the symbol table lacks draws nothing.
    for (const auto &[kind, name] : RawEnumTraits<ClaudeEventKind>::cases) {
        // The loop runs over the enum's own case table, so a kind added there is checked without
        // extending the list above.
        EXPECT_TRUE(SymbolTable::source(EventGroupRowRule::look(kind).symbol)) << name;
    }
}

TEST(TimelinePane, RowsAreNewestFirstAndCanBeLimited)
{
    ClaudeSessionState state;
    EXPECT_TRUE(TimelineRule::rows(state, now).empty());
    // Only events the grouping drops: still nothing to show.
    state.events = {event(ClaudeEventKind::toolStarted, "Bash", 100),
                    event(ClaudeEventKind::contextSampled, "", 90)};
    EXPECT_TRUE(TimelineRule::rows(state, now).empty());

    state.events.clear();
    for (int i = 0; i < 9; ++i) {
        // "run 0" is 900 seconds old and each later run is 60 seconds younger, so the list goes
        // from oldest to newest.
        state.events.push_back(
            event(ClaudeEventKind::commandRun, "run " + std::to_string(i), 900 - i * 60.0));
    }
    // By the formula the last run would be 420 seconds old; at 10 seconds it falls into the "just
    // now" range.
    state.events.back().occurredAt = now - std::chrono::seconds(10);
    // The limit keeps the newest six, run 8 down to run 3. Run 3 is 720 seconds old, so its age
    // must be worded differently from the first row's.
    const auto six = TimelineRule::rows(state, now, 6);
    ASSERT_EQ(six.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(six[std::size_t(i)].label, QString("run %1").arg(8 - i));
    }
    EXPECT_EQ(six.front().age, "just now");
    EXPECT_NE(six.back().age, "just now");
    EXPECT_EQ(TimelineRule::rows(state, now).size(), 9u);
}

TEST(TaskBoardPane, StatusLooksAndRowTexts)
{
    EXPECT_EQ(TaskBoardRule::look(ClaudeTaskStatus::inProgress).sectionTitle, "In progress");
    // In progress and blocked share a tint, so their symbols have to differ. Inferred and pending
    // share a symbol.
    EXPECT_TRUE(TaskBoardRule::look(ClaudeTaskStatus::inProgress).tint ==
                TaskBoardRule::look(ClaudeTaskStatus::blocked).tint);
    EXPECT_NE(TaskBoardRule::look(ClaudeTaskStatus::inProgress).symbol,
              TaskBoardRule::look(ClaudeTaskStatus::blocked).symbol);
    EXPECT_EQ(TaskBoardRule::look(ClaudeTaskStatus::inferred).symbol,
              TaskBoardRule::look(ClaudeTaskStatus::pending).symbol);

    ClaudeTask task;
    EXPECT_TRUE(TaskBoardRule::filesLine(task).isEmpty());
    EXPECT_TRUE(TaskBoardRule::blockerLine(task).isEmpty());
    // The line shows the first two files, separated by two spaces; the third is dropped without a
    // mark.
    task.relatedFiles = {"src/a.cpp", "src/b.cpp", "src/c.cpp"};
    task.blocker = "needs review";
    EXPECT_EQ(TaskBoardRule::filesLine(task), "src/a.cpp  src/b.cpp");
    EXPECT_EQ(TaskBoardRule::blockerLine(task), QString::fromUtf8("⚠ needs review"));
}

TEST(InstructionsPane, CountsAbbreviations)
{
    // 1250 gives 1.2k because 1.25 is an exact tie in binary and goes to the even digit, while
    // 1.35 is stored slightly above the tie and gives 1.4k. The unit is chosen before rounding, so
    // 999,950 reads "1000.0k" and not "1.0m". Millions are the largest unit, and negative counts
    // read 0.
    const std::vector<std::pair<std::int64_t, QString>> cases{{0, "0"},
                                                              {999, "999"},
                                                              {1000, "1.0k"},
                                                              {12345, "12.3k"},
                                                              {1250, "1.2k"},
                                                              {1350, "1.4k"},
                                                              {999'950, "1000.0k"},
                                                              {1'000'000, "1.0m"},
                                                              {2'500'000'000, "2500.0m"},
                                                              {-5, "0"}};
    for (const auto &[n, text] : cases) {
        EXPECT_EQ(ClaudeCountFormat::abbreviated(n), text) << n;
    }
}

TEST(InstructionsPane, HeadlineSurvivalAndGroups)
{
    using K = ClaudeInstructionKind;
    EXPECT_EQ(InstructionsRule::headline({source(K::project, "a", 0)}), "1 file");
    EXPECT_TRUE(InstructionsRule::sizeText(source(K::project, "a", 0)).isEmpty());
    EXPECT_TRUE(InstructionsRule::sizeText(source(K::project, "a", -3)).isEmpty());
    // The sizes add up to 1000 + 2000 + 9345 = 12,345. The source with -400 counts as a file but
    // adds 0 bytes; subtracting it would give 11.9k.
    EXPECT_EQ(
        InstructionsRule::headline({source(K::project, "a", 1000), source(K::skill, "b", 2000),
                                    source(K::memory, "c", 9345), source(K::memory, "d", -400)}),
        QString::fromUtf8("4 files · 12.3k"));

    // Starts as true, so the check for false below proves that the call wrote to it.
    bool lost = true;
    EXPECT_EQ(InstructionsRule::survivalLine({source(K::userGlobal, "g", 10)}, &lost),
              "All of it comes back from disk after a compaction.");
    EXPECT_FALSE(lost);
    // Only the two nested sources are lost: 1500 + 700 = 2200 bytes. The project file's 99 bytes
    // stay out of both the count and the size.
    EXPECT_EQ(
        InstructionsRule::survivalLine({source(K::nested, "n1", 1500), source(K::project, "p", 99),
                                        source(K::nested, "n2", 700)},
                                       &lost),
        "2 of them (2.2k) are lost to a compaction and are not re-read.");
    EXPECT_TRUE(lost);
    // A negative size adds nothing to the total, but the source itself is still counted as lost.
    EXPECT_EQ(InstructionsRule::survivalLine({source(K::pathScopedRule, "r", -7)}, &lost),
              "1 of them (0) are lost to a compaction and are not re-read.");

    // Fixed kind order whatever the records' order; by load time inside a kind, ties kept.
    const auto groups =
        InstructionsRule::groups({source(K::memory, "m", 1, 5), source(K::nested, "late", 1, 9),
                                  source(K::nested, "tieA", 1, 3), source(K::nested, "tieB", 1, 3),
                                  source(K::userGlobal, "g", 1, 7)});
    // Memory was loaded at 5 and the global file at 7, yet memory comes last, because load time
    // does not order the kinds. Kinds without a source get no group.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].first, K::userGlobal);
    EXPECT_EQ(groups[1].first, K::nested);
    EXPECT_EQ(groups[2].first, K::memory);
    std::vector<std::string> nested;
    for (const auto &s : groups[1].second) {
        nested.push_back(s.path);
    }
    EXPECT_EQ(nested, (std::vector<std::string>{"tieA", "tieB", "late"}));

    // These kinds come back from disk after a compaction; the two in the next loop do not. The
    // survival line above splits its sources the same way.
    for (const auto kind : {K::userGlobal, K::project, K::skill, K::memory}) {
        EXPECT_EQ(InstructionsRule::tag(InstructionsRule::survives(kind)).text,
                  "re-read after compaction");
    }
    for (const auto kind : {K::nested, K::pathScopedRule}) {
        EXPECT_EQ(InstructionsRule::tag(InstructionsRule::survives(kind)).text,
                  "lost to compaction");
    }
    auto reason = source(K::nested, "x", 1);
    // Underscores in the recorded reason become spaces for display.
    reason.loadReason = "nested_traversal";
    EXPECT_EQ(InstructionsRule::loadReasonText(reason), "nested traversal");
}

TEST(FilesPane, HeadlineRowsAndGroupCounts)
{
    using K = ClaudeEventKind;
    ClaudeSessionState state;
    state.session.lastActivityAt = now;
    EXPECT_TRUE(FilesRule::tally(state).files.empty());

    // The second path differs from the first only by surrounding whitespace and must count as the
    // same file, which leaves four distinct files.
    state.events = {
        event(K::fileRead, "", 300, "src/a.cpp"),   event(K::fileRead, "", 290, " src/a.cpp\n"),
        event(K::fileEdited, "", 280, "src/a.cpp"), event(K::fileWritten, "", 200, "/new.txt"),
        event(K::fileEdited, "", 190, "/new.txt"),  event(K::fileRead, "", 100, "README"),
        event(K::fileRead, "", 90, "src/b.cpp")};
    const auto tally = FilesRule::tally(state);
    EXPECT_EQ(FilesRule::headline(tally),
              QString::fromUtf8("4 files · 1 created · 2 edited · 3 read"));
    ASSERT_EQ(tally.files.size(), 4u);

    // Looking rows up by path keeps these checks independent of how the files are ranked.
    std::map<std::string, FilesRule::RowLook> rows;
    for (const auto &a : tally.files) {
        rows[a.path] = FilesRule::row(a);
    }
    // One edit outweighs two reads in the choice of symbol, and the badge adds them all up: 1 + 2
    // = 3.
    const auto &edited = rows.at("src/a.cpp");
    EXPECT_EQ(edited.symbol, "pencil");
    EXPECT_TRUE(edited.tint == &MorvanePalette::accent);
    EXPECT_EQ(edited.badge, QString::fromUtf8("×3"));
    EXPECT_EQ(edited.accessibleName, "src/a.cpp, edited 1 times, read 2 times");
    // Creation takes precedence over the later edit for symbol and tint, and the badge counts
    // both. The name drops the folder.
    const auto &created = rows.at("/new.txt");
    EXPECT_EQ(created.symbol, "plus.square");
    EXPECT_TRUE(created.tint == &MorvanePalette::positive);
    EXPECT_EQ(created.name, "new.txt");
    EXPECT_EQ(created.badge, QString::fromUtf8("×2"));
    const auto &read = rows.at("README");
    EXPECT_EQ(read.symbol, "doc.text");
    // A file touched once gets no badge, so there is no "×1".
    EXPECT_TRUE(read.badge.isEmpty());

    std::vector<std::string> directories;
    for (const auto &g : tally.groups) {
        directories.push_back(g.directory);
    }
    // A bare file name is listed under ".", a file directly below the root under "/".
    EXPECT_EQ(directories, (std::vector<std::string>{"src", ".", "/"}));

    EXPECT_EQ(FilesRule::groupCount(1), "1 file");
    EXPECT_EQ(FilesRule::groupCount(2), "2 files");
    ClaudeSessionState one;
    one.events = {event(K::fileRead, "", 10, "a")};
    // Kinds of access with a count of 0 are left out of the headline, and a single file takes the
    // singular.
    EXPECT_EQ(FilesRule::headline(FilesRule::tally(one)), QString::fromUtf8("1 file · 1 read"));
}

TEST(FilesPane, IdleSessionRanksAgainstItsLastActivity)
{
    // Without events the session's last activity is the reference; with older events the
    // later of the two counts, so a long-idle session keeps its order.
    ClaudeSessionState state;
    state.session.lastActivityAt = now;
    state.events = {event(ClaudeEventKind::fileRead, "", 3600, "old"),
                    event(ClaudeEventKind::fileRead, "", 3599, "old"),
                    event(ClaudeEventKind::fileRead, "", 3599, "old"),
                    event(ClaudeEventKind::fileRead, "", 10, "new")};
    // A read's weight halves every 900 seconds, so 3,600 seconds make four halvings. The newer
    // read keeps nearly its full weight, about 0.99, and wins although "old" has three times as
    // many reads.
    const auto tally = FilesRule::tally(state);
    ASSERT_EQ(tally.files.size(), 2u);
    // Three reads an hour old weigh 3 × 2^-4 = 0.19, below one read ten seconds old.
    EXPECT_EQ(tally.files.front().path, "new");
}

TEST(OverviewPane, CompactionLineAndEventCount)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const auto compaction = [](std::optional<std::int64_t> preTokens) {
        ClaudeCompactSummary c;
        c.preTokens = preTokens;
        return c;
    };
    ClaudeSessionState state;
    // The compaction without a token count still adds to the 2×, but nothing to the token sum.
    state.compactions = {compaction(1500), compaction(std::nullopt)};
    EXPECT_EQ(OverviewRule::compactionLine(state, english),
              QString::fromUtf8("compacted 2× · 1,500 tokens replaced"));
    // When no tokens are known the second half of the line is dropped; a reported count of 0 is
    // treated the same way below.
    state.compactions = {compaction(std::nullopt), compaction(std::nullopt)};
    EXPECT_EQ(OverviewRule::compactionLine(state, english), QString::fromUtf8("compacted 2×"));
    state.compactions = {compaction(0)};
    EXPECT_EQ(OverviewRule::compactionLine(state, english), QString::fromUtf8("compacted 1×"));

    // Events are counted, not the groups they fold into.
    for (int i = 0; i < 40; ++i) {
        state.events.push_back(event(ClaudeEventKind::fileRead, "", 100 - i, "src/a.cpp"));
    }
    EXPECT_EQ(OverviewRule::eventCount(state), "40 events");
    // Checks only that some folding took place, without tying this test to the exact number of
    // groups.
    EXPECT_LT(TimelineRule::rows(state, now).size(), 40u);
}

TEST(TimelineModel, TenThousandEventsNewestFirst)
{
    // Commands never fold, so each event is a row of its own.
    ClaudeSessionState state;
    for (int i = 0; i < 10'000; ++i) {
        auto e = event(ClaudeEventKind::commandRun, "cmd " + std::to_string(i), 10'000 - i);
        // Replaces the counter's id with one built from i. The index stays below 65,536, so its
        // two low bytes are unique: 258 gives 1, 2 and then the fixed 1.
        e.id = Uuid(std::array<std::uint8_t, 16>{std::uint8_t(i >> 8), std::uint8_t(i), 1});
        state.events.push_back(std::move(e));
    }
    TimelineModel model;
    // In Fatal mode a breach of the item model contract stops the run at once, not only when a
    // later check looks at the rows.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    model.setState(state, now);
    ASSERT_EQ(model.rowCount(), 10'000);
    EXPECT_EQ(model.index(0).data().toString(), "cmd 9999");
    EXPECT_EQ(model.index(9'999).data().toString(), "cmd 0");
    EXPECT_EQ(model.index(0).data(TimelineModel::SymbolRole).toString(), "terminal");
    // The same state with a limit has to shrink the model that is already filled, and an empty
    // state has to clear it.
    model.setState(state, now, 6);
    EXPECT_EQ(model.rowCount(), 6);
    model.setState(ClaudeSessionState{}, now);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(TimelineModel, ALiveSessionsRowsAreTheRowsOfItsWholeState)
{
    using K = ClaudeEventKind;
    // The path serves as the label too, so each read has a text of its own before grouping.
    const auto read = [](std::string path, double secondsAgo) {
        return event(K::fileRead, path, secondsAgo, path);
    };
    ClaudeSessionState state;
    state.events.push_back(event(K::commandRun, "make", 300));
    state.events.push_back(read("/app/src/a.c", 200));
    TimelineModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    model.setState(state, now);
    // Reads back complete row looks, so the comparisons below cover more than the displayed label.
    const auto rowsOf = [&] {
        std::vector<EventGroupRowLook> rows;
        for (int i = 0; i < model.rowCount(); ++i)
            rows.push_back(model.look(i));
        return rows;
    };
    // Each step grows the same list of events, as a live session's states do.
    const std::vector<std::vector<ClaudeEvent>> steps = {
        {read("/app/src/b.c", 190)},                                     // joins the newest group
        {event(K::toolStarted, "Read", 185), read("/app/src/c.c", 180)}, // a tool start between
        {read("/app/lib/d.c", 170)},                                     // another folder
        {event(K::commandRun, "make test", 160), read("/app/lib/e.c", 150),
         read("/app/lib/f.c", 140)}, // several at once
        {},                          // nothing new, later
    };
    Date later = now;
    // After each step the model, which has seen all earlier states, must match rows computed from
    // the whole state at once. The clock moves on a minute every time, so the last step, which
    // adds no event, still requires the ages of existing rows to be brought up to date.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        auto grown = state;
        for (const auto &e : steps[i])
            grown.events.push_back(e);
        later += std::chrono::minutes(1);
        model.setState(grown, later);
        EXPECT_EQ(rowsOf(), TimelineRule::rows(grown, later)) << "step " << i;
        state = grown;
    }
    // A list of its own (the session folded again) is grouped afresh.
    ClaudeSessionState refolded;
    // Going through a plain vector builds a separate list with the same events, so the model
    // cannot treat it as the list it already holds with more at the end.
    refolded.events = ClaudeEventList(state.events.toVector());
    refolded.events.push_back(read("/app/lib/g.c", 130));
    model.setState(refolded, later);
    EXPECT_EQ(rowsOf(), TimelineRule::rows(refolded, later));
    // The overview's few rows, then the whole list again.
    model.setState(state, later, 2);
    EXPECT_EQ(model.rowCount(), 2);
    model.setState(state, later);
    EXPECT_EQ(rowsOf(), TimelineRule::rows(state, later));
}

TEST(TimelineModel, ANewStateInsertsAndChangesRowsWithoutAReset)
{
    ClaudeSessionState state;
    for (int i = 0; i < 5; ++i) {
        state.events.push_back(
            event(ClaudeEventKind::commandRun, "cmd " + std::to_string(i), 100 - i));
    }
    TimelineModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    model.setState(state, now);
    ASSERT_EQ(model.rowCount(), 5);
    // The spies are attached after the first fill, so they record only what the later states
    // cause.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // Two newer groups arrive on top; the rows below keep their content.
    auto grown = state;
    grown.events.push_back(event(ClaudeEventKind::commandRun, "cmd 5", 50));
    grown.events.push_back(event(ClaudeEventKind::commandRun, "cmd 6", 40));
    model.setState(grown, now);
    EXPECT_EQ(resets.size(), 0);
    // Both rows have to arrive in one signal. Its arguments 1 and 2 are the first and last
    // inserted row, here 0 and 1.
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(inserted[0][2].toInt(), 1);
    // The time passed in is the same as before, so no age text changes and the older rows need no
    // update.
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(model.index(0).data().toString(), "cmd 6");
    EXPECT_EQ(model.index(6).data().toString(), "cmd 0");

    // Later the ages move on: rows change in place. The oldest event goes: one row out.
    auto kept = grown.events.toVector();
    // The front of the list is the oldest event, "cmd 0". Rows run newest first, so it leaves the
    // model as the last one, row 6.
    kept.erase(kept.begin());
    auto later = grown;
    later.events = ClaudeEventList(kept);
    model.setState(later, now + std::chrono::hours(2));
    EXPECT_EQ(resets.size(), 0);
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 6);
    // Two hours later the age text of all six remaining rows differs, and one signal covers rows 0
    // to 5.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 0);
    EXPECT_EQ(changed[0][1].value<QModelIndex>().row(), 5);
    EXPECT_EQ(model.rowCount(), 6);
}

TEST(FilesPane, FoldersAndFilesAreOneListUpdatedInPlace)
{
    ClaudeSessionState state;
    state.events = {event(ClaudeEventKind::fileRead, "", 600, "src/a.cpp"),
                    event(ClaudeEventKind::fileRead, "", 500, "src/b.cpp"),
                    event(ClaudeEventKind::fileEdited, "", 400, "docs/x.md")};
    FileActivityModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    model.setState(state, now);
    // Folder headings and file rows come out as one flat list. Headings are in upper case and
    // files show only their name, so the full path is checked through the tooltip.
    const auto texts = [&] {
        QStringList out;
        for (int i = 0; i < model.rowCount(); ++i) {
            out << model.index(i).data().toString();
        }
        return out;
    };
    EXPECT_EQ(texts(), (QStringList{"DOCS", "x.md", "SRC", "b.cpp", "a.cpp"}));
    EXPECT_TRUE(model.index(0).data(FileActivityModel::FolderRole).toBool());
    EXPECT_EQ(model.index(2).data(FileActivityModel::CountRole).toString(), "2 files");
    EXPECT_EQ(model.index(1).data(Qt::ToolTipRole).toString(), "docs/x.md");
    EXPECT_EQ(model.index(1).data(FileActivityModel::SymbolRole).toString(), "pencil");

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // A third file in the newest folder: one row in, the folder's count changes in place.
    auto more = state;
    // This read is newer than the edit of x.md, so y.md goes in at row 1, directly below its
    // folder heading.
    more.events.push_back(event(ClaudeEventKind::fileRead, "", 300, "docs/y.md"));
    model.setState(more, now);
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(inserted.size(), 1);
    EXPECT_EQ(texts(), (QStringList{"DOCS", "y.md", "x.md", "SRC", "b.cpp", "a.cpp"}));
    EXPECT_EQ(model.index(0).data(FileActivityModel::CountRole).toString(), "2 files");

    // The folders change places: the list is reset rather than moved row by row.
    auto reordered = more;
    // One recent read of src/a.cpp lifts the whole SRC folder above DOCS and also puts a.cpp ahead
    // of b.cpp.
    reordered.events.push_back(event(ClaudeEventKind::fileRead, "", 100, "src/a.cpp"));
    model.setState(reordered, now);
    EXPECT_EQ(texts(), (QStringList{"SRC", "a.cpp", "b.cpp", "DOCS", "y.md", "x.md"}));
    model.setState(ClaudeSessionState{}, now);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(ContextPane, CompositionEndsWithWhatNoEstimateAccountsFor)
{
    ClaudeSessionState state;
    // An empty composition has two possible reasons with different messages: no reported total to
    // divide, or a total with nothing held to attribute it to.
    EXPECT_TRUE(ContextPaneRule::composition(state).empty());
    EXPECT_EQ(ContextPaneRule::emptyComposition(state),
              "Nothing to break down yet. The split needs a reported total to divide.");

    ClaudeContextSnapshot sample;
    // The total to divide is input plus output, 9,000 + 1,000 = 10,000.
    sample.totalInputTokens = 9'000;
    sample.totalOutputTokens = 1'000;
    state.contextSamples = {sample};
    EXPECT_EQ(ContextPaneRule::emptyComposition(state),
              "Morvane holds nothing yet to attribute this window to.");
    state.events = {event(ClaudeEventKind::promptSubmitted, "fix the cart", 60)};
    const auto rows = ContextPaneRule::composition(state);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].label, "Conversation");
    EXPECT_EQ(rows[1].label, "Not attributed");
    // The last row takes whatever the estimates leave over, so the rows add up to the reported
    // total and no tokens go missing.
    EXPECT_EQ(rows[0].tokens + rows[1].tokens, 10'000);
    EXPECT_TRUE(rows[1].tint == &MorvanePalette::textTertiary);

    // The short text is rounded and marked with "~", while the accessible name gives the full
    // 1250. The percentage rounds 12.5 up to 13, unlike the count, where 1.25 becomes 1.2.
    const ContextPaneRule::CompositionRow row{"Tool results", 1250, 0.125,
                                              &MorvanePalette::command};
    EXPECT_EQ(row.tokensText(), "~1.2k");
    EXPECT_EQ(row.percentText(), "13%");
    EXPECT_EQ(row.accessibleName(), "Tool results, an estimated 1250 tokens, 13 percent");
}

TEST(ContextPane, CompactionsAndInventory)
{
    ClaudeCompactSummary compaction;
    compaction.trigger = "auto";
    compaction.preTokens = 152'300;
    compaction.occurredAt = now - std::chrono::seconds(50);
    EXPECT_EQ(ContextPaneRule::compactionHeadline(compaction),
              QString::fromUtf8("auto · 152.3k tokens replaced"));
    // A count of 0 removes the token part and its separator, leaving only the trigger.
    compaction.preTokens = 0;
    EXPECT_EQ(ContextPaneRule::compactionHeadline(compaction), "auto");
    EXPECT_EQ(ContextPaneRule::compactionCount(1), "1 time");
    EXPECT_EQ(ContextPaneRule::compactionCount(2), "2 times");

    ClaudeSessionState state;
    // The compaction lies 50 seconds back. The event at 100 seconds is before it, the one at 50 is
    // level with it and the one at 10 is after it, so one event is held.
    state.events = {event(ClaudeEventKind::promptSubmitted, "a", 100),
                    event(ClaudeEventKind::turnEnded, "", 50), // same moment: not before
                    event(ClaudeEventKind::fileRead, "", 10, "x")};
    EXPECT_EQ(ContextPaneRule::eventsHeld(state, compaction), 1);
    EXPECT_EQ(ContextPaneRule::eventsHeldText(1),
              "Morvane still holds the 1 events from before it.");
    EXPECT_TRUE(ContextPaneRule::eventsHeldText(0).isEmpty());

    using K = ClaudeInstructionKind;
    // The project files add up to 12,000 + 345 = 12,345 bytes, shown as 12.3k. The global file's
    // negative size leaves just its file count, and its row comes first although it was added
    // last.
    state.instructions = {source(K::project, "a", 12'000), source(K::project, "b", 345),
                          source(K::userGlobal, "g", -5)};
    state.compactions = {compaction};
    // Together with the three events above this makes 1,234, enough to show the thousands
    // separator. The added commands leave the message count at 2.
    for (int i = 0; i < 1231; ++i) {
        state.events.push_back(event(ClaudeEventKind::commandRun, "", 5));
    }
    const auto rows = ContextPaneRule::inventory(state, QLocale(QLocale::English));
    const std::vector<ContextPaneRule::InventoryRow> expected{
        {"Global instructions", "1 file"},
        {"Project instructions", QString::fromUtf8("2 files · 12.3k")},
        {"Messages", "2"},
        {"Compact summaries", "1"},
        {"Events recorded", "1,234"},
    };
    EXPECT_EQ(rows, expected);
}

} // namespace session_panes_test
