/*
 * Pins the text that ClaudeSummaryPrompt::build makes from a session state. Each test shapes a
 * state with the shared helpers, builds the prompt, and looks at the whole text or at one section
 * cut out by its heading. Together they fix the order of lines, the cleaning and cutting of titles
 * and prompts, and a character budget that takes lines from the activity alone. Several read a
 * section's last line with back(), so a new line at the end of a section changes what they see.
 */
#include "core/claude/summary/ClaudeSummaryPrompt.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/claude/summary/SummaryStates.hpp"
#include "core/text/Text.hpp"

using namespace morvane;
using namespace morvane::test;

namespace {

// Written out in full rather than taken from the code under test, so a change of wording there
// must be repeated here.
const std::string instructions =
    "Summarise this Claude Code session for a dashboard. Reply with one JSON object and nothing "
    "else \u2014 no prose before it, no markdown fence around it:\n"
    "\n"
    "{\"goal\": \"...\", \"progress\": \"...\", \"nextStep\": \"...\", \"blocker\": null}\n"
    "\n"
    "Rules:\n"
    "- Exactly these four keys. No others.\n"
    "- Each value is one plain sentence of at most 140 characters.\n"
    "- \"blocker\" is null unless something is genuinely stopping progress.\n"
    "- Describe only what the material below shows. Do not guess at code you cannot see.";

// The time passed lies far before the session's start, yet the expected running times hold: they
// come from the session's own times, such as 420 seconds from start to last activity for 7m.
std::string prompt(const ClaudeSessionState &state)
{
    return ClaudeSummaryPrompt::build(state, at(0));
}

// The lines of one section, found by its heading.
std::vector<std::string> section(const std::string &text, const std::string &heading)
{
    std::vector<std::string> out;
    // The blank line before and the break after make the heading match a whole line, not words
    // inside a value. A section that is absent gives an empty vector; one that is present begins
    // with its heading, so sizes are one more than the entries.
    const auto start = text.find("\n\n" + heading + "\n");
    if (start == std::string::npos) {
        return out;
    }
    auto rest = text.substr(start + 2);
    // The last section has no blank line after it; end is then npos and substr keeps everything.
    const auto end = rest.find("\n\n");
    rest = rest.substr(0, end);
    for (const auto line : text::lines(rest)) {
        out.emplace_back(line);
    }
    return out;
}

ClaudeEvent read(std::string path, double seconds)
{
    auto e = summaryEvent(ClaudeEventKind::fileRead, "", std::nullopt, seconds);
    if (!path.empty()) {
        e.payload.path = std::move(path);
    }
    return e;
}

} // namespace

TEST(ClaudeSummaryPrompt, BareSessionIsInstructionsAndSessionWithoutTrailingBreak)
{
    auto state = summaryState();
    // Neither kind earns an activity line, so that section is left out, heading and all.
    state.events = {summaryEvent(ClaudeEventKind::toolStarted),
                    summaryEvent(ClaudeEventKind::contextSampled)};
    EXPECT_EQ(prompt(state),
              instructions + "\n\nSESSION\n  project: shop\n  status: working\n  running for: 7m");
}

TEST(ClaudeSummaryPrompt, SessionSectionShowsWhatIsKnown)
{
    auto state = summaryState();
    // Set but empty still counts as set: the branch line appears with nothing after the colon.
    state.session.gitBranch = "";
    state.session.model =
        Sourced<ClaudeModel>{{"claude-x", "Claude X"}, ClaudeEventOrigin::hook("S"), at(0)};
    state.session.status = ClaudeSessionStatus::ended("logout");
    // The end wins over the last activity, which is still 420 seconds after the start: 7500
    // seconds are 125 minutes, so 2h 5m.
    state.session.endedAt = at(summaryT + 7500);
    state.compactions.resize(3);
    // 5000 of 1000 is capped at 100%. Further down, a window of 0 gives 0%, and 424 in plus 1 out
    // of 1000 is 42.5%, which rounds up to 43%.
    state.contextSamples = {sample(1000, 5000)};
    EXPECT_EQ(
        section(prompt(state), "SESSION"),
        (std::vector<std::string>{"SESSION", "  project: shop", "  branch: ", "  model: Claude X",
                                  "  status: ended (logout)", "  running for: 2h 5m",
                                  "  compacted: 3\u00d7", "  context used: 100%"}));
    state.contextSamples = {sample(0, 5000)};
    EXPECT_EQ(section(prompt(state), "SESSION").back(), "  context used: 0%");
    state.contextSamples = {sample(1000, 424, 1)};
    EXPECT_EQ(section(prompt(state), "SESSION").back(), "  context used: 43%");
}

TEST(ClaudeSummaryPrompt, RunningTimeInMinutesAndHours)
{
    struct Case {
        double seconds;
        const char *text;
    };
    // Part minutes are dropped, so 3599 seconds stay at 59m, and a last activity before the start
    // counts as 0m.
    for (const auto &c : {Case{3599, "59m"}, Case{3600, "1h 0m"}, Case{125 * 60, "2h 5m"},
                          Case{-600, "0m"}, Case{59, "0m"}}) {
        auto state = summaryState();
        state.session.lastActivityAt = at(summaryT + c.seconds);
        EXPECT_EQ(section(prompt(state), "SESSION").back(),
                  std::string("  running for: ") + c.text);
    }
}

TEST(ClaudeSummaryPrompt, TasksByStatusRankWithCleanedTitles)
{
    auto state = summaryState();
    const std::string long140(140, 'x');
    // The two running tasks keep their order from the state. Trimming comes before the cut: the
    // third title has 144 characters raw but 140 trimmed and gets no ellipsis, while the fourth
    // has 141 and loses its y.
    state.tasks = {task("1", ClaudeTaskStatus::completed, "Done thing"),
                   task("2", ClaudeTaskStatus::inProgress, "First\nrunning"),
                   task("3", ClaudeTaskStatus::pending, "  " + long140 + "  "),
                   task("4", ClaudeTaskStatus::inProgress, long140 + "y")};
    state.tasks[2].blocker = "the\nreview";
    state.tasks[0].blocker = "";
    EXPECT_EQ(section(prompt(state), "TASKS"),
              (std::vector<std::string>{"TASKS", "  inProgress: First running",
                                        "  inProgress: " + long140 + "\u2026",
                                        "  pending: " + long140 + " (blocked by: the review)",
                                        "  completed: Done thing"}));
}

TEST(ClaudeSummaryPrompt, TwelveTaskLinesAtMost)
{
    auto state = summaryState();
    for (int i = 0; i < 12; ++i) {
        state.tasks.push_back(task(std::to_string(i), ClaudeTaskStatus::pending, "t"));
    }
    EXPECT_EQ(section(prompt(state), "TASKS").size(), 13u);
    // The thirteenth task is only counted: heading, 12 tasks and the closing line make 14.
    state.tasks.push_back(task("12", ClaudeTaskStatus::pending, "t"));
    const auto lines = section(prompt(state), "TASKS");
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines.back(), "  \u2026and 1 more");
}

TEST(ClaudeSummaryPrompt, LastPromptIsTheLatestCutAt400Characters)
{
    auto state = summaryState();
    const std::string long400(400, 'p');
    state.events = {summaryEvent(ClaudeEventKind::promptSubmitted, "old"),
                    summaryEvent(ClaudeEventKind::promptSubmitted, "\n " + long400 + "q\n")};
    EXPECT_EQ(section(prompt(state), "LAST PROMPT"),
              (std::vector<std::string>{"LAST PROMPT", "  " + long400 + "\u2026"}));
    // The blank prompt is still the latest, so the section goes; the older prompt does not take
    // its place.
    state.events.back().payload.label = " \n\n ";
    EXPECT_EQ(prompt(state).find("LAST PROMPT"), std::string::npos);
}

TEST(ClaudeSummaryPrompt, ActivityLinesByKind)
{
    auto state = summaryState();
    // Nine events give six lines: the read without a path stands alone, the three with paths share
    // a line, and clipKept has none.
    state.events = {
        read("", 0),
        read("/home/dev/projects/shop/src/a.c", 500),
        read("/home/dev/projects/shop/src/b.c", 501),
        read("/home/dev/projects/shop/src/c.c", 502),
        summaryEvent(ClaudeEventKind::promptSubmitted, "  make\nit fast ", std::nullopt, 600),
        summaryEvent(ClaudeEventKind::taskCreated, "   ", std::nullopt, 601),
        summaryEvent(ClaudeEventKind::notification, "Claude needs you", std::nullopt, 602),
        summaryEvent(ClaudeEventKind::clipKept, "kept", std::nullopt, 603),
        summaryEvent(ClaudeEventKind::compactFinished, "auto", std::nullopt, 604)};
    const auto lines = section(prompt(state), "RECENT ACTIVITY");
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1], "  Read a file");
    EXPECT_EQ(lines[2].substr(0, 2), "  ");
    EXPECT_EQ(lines[2].find("\u00d7"), std::string::npos); // a file group takes no count
    EXPECT_NE(lines[2].find('3'), std::string::npos);
    EXPECT_EQ(lines[3], "  User asked: make it fast");
    EXPECT_EQ(lines[4], "  Task created");
    EXPECT_EQ(lines[5], "  Notified the user");
    EXPECT_EQ(lines[6], "  Compacted");
}

TEST(ClaudeSummaryPrompt, BudgetShortensOnlyTheActivity)
{
    auto state = summaryState();
    for (int i = 0; i < 30; ++i) {
        state.events.push_back(
            summaryEvent(ClaudeEventKind::turnEnded, "", std::nullopt, 10.0 * i));
    }
    auto lines = section(prompt(state), "RECENT ACTIVITY");
    EXPECT_EQ(lines.size(), 25u); // the heading and the last 24

    // A head that leaves room for the heading and a few lines only: the oldest go first.
    // The project name is counted in characters, not bytes: each "é" here is two scalars.
    const auto fillTo = [&](std::size_t headCharacters) {
        // A short path comes first, so that the activity section is there to mark where the head
        // ends. Each accented letter then adds one character until the head has headCharacters.
        state.session.projectPath = "/p";
        const auto full = prompt(state);
        const auto base =
            text::graphemeCount(std::string_view(full).substr(0, full.find("\n\nRECENT")));
        std::string path = "/p";
        for (auto i = base; i < headCharacters; ++i) {
            path += "e\u0301";
        }
        state.session.projectPath = path;
    };
    const auto activityText = "\n\nRECENT ACTIVITY\n  Turn finished\n  Turn finished";
    const auto activityLength = text::graphemeCount(activityText);
    // The heading and two lines take 49 characters, so the head is filled to 7949 and the whole
    // comes to 7998. A third line would need 16 more.
    fillTo(8000 - 2 - activityLength);
    auto text = prompt(state);
    EXPECT_TRUE(text.ends_with(activityText)) << text.substr(text.size() - 80);
    EXPECT_EQ(section(text, "RECENT ACTIVITY").size(), 3u);

    // Less room than the heading and the newest line: no activity at all.
    fillTo(8000 - 2 - text::graphemeCount("\n\nRECENT ACTIVITY\n  Turn finished") + 1);
    text = prompt(state);
    EXPECT_EQ(text.find("RECENT ACTIVITY"), std::string::npos);

    // A head beyond the budget is sent whole.
    state.session.projectPath = "/" + std::string(9000, 'n');
    text = prompt(state);
    EXPECT_EQ(text.find("RECENT ACTIVITY"), std::string::npos);
    EXPECT_NE(text.find(std::string(9000, 'n')), std::string::npos);
}
