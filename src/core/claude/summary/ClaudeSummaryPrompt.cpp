/*
 * Builds the prompt text from a session state in two parts. The head joins the instructions,
 * session facts, tasks and last prompt, each bounded by its own rules where it has any, and is
 * never shortened afterwards. The activity is made last, because its budget is whatever the head
 * leaves over, and it gives up lines from its start until it fits. Free text such as titles,
 * prompts and labels goes through oneLine, so that it cannot break the line layout.
 */
#include "core/claude/summary/ClaudeSummaryPrompt.hpp"
#include "core/text/Split.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ranges>
#include <string_view>
#include <vector>

#include "core/claude/reduce/EventGroupingRule.hpp"
#include "core/claude/summary/ClaudeSummaryParser.hpp"
#include "core/text/Text.hpp"

namespace morvane::ClaudeSummaryPrompt {

namespace {

constexpr std::size_t taskLineLimit = 12;
// Also limits the blocker text of a task and the labels in the activity, not just titles.
constexpr std::size_t titleLimit = 140;
constexpr std::size_t promptLimit = 400;
constexpr std::size_t activityLineLimit = 24;

// Replacing single bytes is enough: in UTF-8 the line feed byte never occurs inside a longer
// sequence, so other characters stay whole.
std::string replacingLineFeeds(std::string_view text)
{
    std::string out(text);
    std::ranges::replace(out, '\n', ' ');
    return out;
}

// One line: line feeds become spaces, blanks are trimmed, and the text is cut to
// `limit` characters plus "…".
std::string oneLine(std::string_view text, std::size_t limit)
{
    const auto flat = replacingLineFeeds(text);
    return text::shortened(text::trimmedBlanks(flat), limit);
}

// The sentence limit comes from the parser, so the request and the check agree. The four key names
// are written out here and again in the parser's allowedKeys; a key changed in one place alone
// makes parse refuse the answers that follow this prompt.
std::string instructions()
{
    return "Summarise this Claude Code session for a dashboard. Reply with one JSON object and "
           "nothing else \u2014 no prose before it, no markdown fence around it:\n"
           "\n"
           "{\"goal\": \"...\", \"progress\": \"...\", \"nextStep\": \"...\", \"blocker\": null}\n"
           "\n"
           "Rules:\n"
           "- Exactly these four keys. No others.\n"
           "- Each value is one plain sentence of at most " +
           std::to_string(ClaudeSummaryParser::sentenceLimit) +
           " characters.\n"
           "- \"blocker\" is null unless something is genuinely stopping progress.\n"
           "- Describe only what the material below shows. Do not guess at code you cannot see.";
}

std::string status(const ClaudeSessionStatus &value)
{
    switch (value.tag()) {
    case ClaudeSessionStatus::Case::active:
        return "working";
    case ClaudeSessionStatus::Case::waiting:
        return "waiting on the user";
    case ClaudeSessionStatus::Case::idle:
        return "idle";
    case ClaudeSessionStatus::Case::unknown:
        return "unknown";
    case ClaudeSessionStatus::Case::ended:
        return "ended (" + value.reason() + ")";
    }
    // Reached only when the tag matches none of the cases above.
    return "unknown";
}

std::string minutes(double secondsValue)
{
    // 3725 seconds give 62 whole minutes, printed as "1h 2m". Negative and NaN durations fail the
    // comparison and become "0m", and the cap keeps a huge or infinite value within the range of
    // the cast.
    const double whole = std::trunc(secondsValue / 60);
    const std::int64_t m = whole > 0 ? static_cast<std::int64_t>(std::min(whole, 9e15)) : 0;
    if (m <= 59) {
        return std::to_string(m) + "m";
    }
    return std::to_string(m / 60) + "h " + std::to_string(m % 60) + "m";
}

std::string session(const ClaudeSessionState &state)
{
    const auto &s = state.session;
    std::vector<std::string> lines{"SESSION", "  project: " + s.projectName()};
    if (s.gitBranch) {
        lines.push_back("  branch: " + *s.gitBranch);
    }
    if (s.model) {
        lines.push_back("  model: " + s.model->value.displayName);
    }
    lines.push_back("  status: " + status(s.status));
    // A session that has not ended is measured to its last activity instead of the current time,
    // which keeps the text the same for the same state.
    const Date end = s.endedAt.value_or(s.lastActivityAt);
    lines.push_back("  running for: " + minutes(seconds(end - s.startedAt)));
    if (!state.compactions.empty()) {
        lines.push_back("  compacted: " + std::to_string(state.compactions.size()) + "\u00d7");
    }
    // The latest sample alone is used, rounded to a whole percent: 0.426 becomes 43%.
    if (!state.contextSamples.empty()) {
        const auto percent =
            static_cast<std::int64_t>(std::round(state.contextSamples.back().fillFraction() * 100));
        lines.push_back("  context used: " + std::to_string(percent) + "%");
    }
    return text::joined(lines, "\n");
}

std::optional<std::string> tasks(const ClaudeSessionState &state)
{
    if (state.tasks.empty()) {
        return std::nullopt;
    }
    // Sorts a copy, since the state is read-only here. The sort is stable, so tasks of equal rank
    // keep their order, and it must come before the cut so that the lines dropped are those ranked
    // last.
    auto ordered = state.tasks;
    std::ranges::stable_sort(ordered, {}, [](const ClaudeTask &t) { return statusRank(t.status); });
    std::vector<std::string> lines{"TASKS"};
    for (std::size_t i = 0; i < std::min(ordered.size(), taskLineLimit); ++i) {
        const auto &task = ordered[i];
        auto line =
            "  " + std::string(rawValue(task.status)) + ": " + oneLine(task.title, titleLimit);
        if (task.blocker && !task.blocker->empty()) {
            line += " (blocked by: " + oneLine(*task.blocker, titleLimit) + ")";
        }
        lines.push_back(std::move(line));
    }
    // With 15 tasks, 12 are listed and this line says that 3 more exist.
    if (ordered.size() > taskLineLimit) {
        lines.push_back("  \u2026and " + std::to_string(ordered.size() - taskLineLimit) + " more");
    }
    return text::joined(lines, "\n");
}

std::optional<std::string> lastPrompt(const ClaudeSessionState &state)
{
    // Only the newest prompt is considered. If it is blank the section is left out, and no older
    // prompt takes its place.
    for (auto it = state.events.end(); it != state.events.begin();) {
        const auto &event = *--it;
        if (event.kind != ClaudeEventKind::promptSubmitted) {
            continue;
        }
        const auto text = text::trimmed(event.payload.label);
        if (text.empty()) {
            return std::nullopt;
        }
        return "LAST PROMPT\n  " + oneLine(text, promptLimit);
    }
    return std::nullopt;
}

std::string phrase(ClaudeEventKind kind)
{
    using K = ClaudeEventKind;
    switch (kind) {
    case K::sessionStarted:
        return "Session started";
    case K::sessionEnded:
        return "Session ended";
    case K::cwdChanged:
        return "Changed directory";
    case K::promptSubmitted:
        return "User asked";
    case K::turnEnded:
        return "Turn finished";
    case K::turnFailed:
        return "Turn failed";
    case K::toolSucceeded:
        return "Tool succeeded";
    case K::toolFailed:
        return "Tool failed";
    case K::commandRun:
        return "Ran a command";
    case K::testsRan:
        return "Ran tests";
    case K::taskCreated:
        return "Task created";
    case K::taskUpdated:
        return "Task updated";
    case K::taskCompleted:
        return "Task completed";
    case K::instructionsLoaded:
        return "Loaded instructions";
    case K::compactStarted:
        return "Compaction started";
    case K::compactFinished:
        return "Compacted";
    case K::subagentStarted:
        return "Subagent started";
    case K::subagentFinished:
        return "Subagent finished";
    case K::notification:
        return "Notified the user";
    case K::permissionRequested:
        return "Asked for permission";
    case K::cacheMissed:
        return "Cache miss";
    case K::apiError:
        return "API error";
    // The file kinds and the kinds that line leaves out never get this far; other kinds without a
    // wording of their own do.
    default:
        return "Activity";
    }
}

// For these kinds the group's label is printed after the phrase. Other kinds that reach this test
// show the phrase alone, so their labels stay out of the prompt.
bool hasAuthoredLabel(ClaudeEventKind kind)
{
    using K = ClaudeEventKind;
    return kind == K::taskCreated || kind == K::taskUpdated || kind == K::taskCompleted ||
           kind == K::promptSubmitted || kind == K::subagentStarted || kind == K::subagentFinished;
}

// Three events give " ×3", while a single event adds nothing.
std::string count(const ClaudeEventGroup &group)
{
    return group.events.size() >= 2 ? " \u00d7" + std::to_string(group.events.size()) : "";
}

std::string fileLine(const ClaudeEventGroup &group)
{
    // A group of several files is described by the grouping rule's own label, with no count added
    // here.
    if (group.events.size() >= 2) {
        return group.label;
    }
    const char *verb = group.kind == ClaudeEventKind::fileEdited    ? "Edited"
                       : group.kind == ClaudeEventKind::fileWritten ? "Wrote"
                                                                    : "Read";
    // The conditional makes a temporary optional, and binding it to a const reference keeps it
    // alive until the function returns. Testing for an empty group first keeps front() from being
    // called on one.
    const auto &path = group.events.empty() ? std::nullopt : group.events.front().payload.path;
    return std::string(verb) + (path && !path->empty() ? " " + *path : " a file");
}

std::optional<std::string> line(const ClaudeEventGroup &group)
{
    using K = ClaudeEventKind;
    switch (group.kind) {
    case K::fileRead:
    case K::fileEdited:
    case K::fileWritten:
        return "  " + fileLine(group);
    // These kinds yield no line at all, so they take up none of the activity's line limit.
    case K::toolStarted:
    case K::contextSampled:
    case K::clipKept:
        return std::nullopt;
    default:
        break;
    }
    if (hasAuthoredLabel(group.kind)) {
        const auto label = text::trimmed(group.label);
        if (!label.empty()) {
            return "  " + phrase(group.kind) + ": " + oneLine(label, titleLimit) + count(group);
        }
    }
    return "  " + phrase(group.kind) + count(group);
}

// The budget covers the whole section, heading and leading blank line included. It can be negative
// when the head is already too long, and the result is then empty.
std::string activity(const ClaudeSessionState &state, std::ptrdiff_t budget)
{
    std::vector<std::string> lines;
    for (const auto &group : EventGroupingRule::group(state.events.toVector())) {
        if (auto text = line(group)) {
            lines.push_back(std::move(*text));
        }
    }
    if (lines.empty()) {
        return {};
    }
    // Keeps the tail of the list: of 30 lines, the first 6 are skipped.
    std::size_t first = lines.size() > activityLineLimit ? lines.size() - activityLineLimit : 0;
    const auto textFrom = [&](std::size_t start) {
        return "\n\nRECENT ACTIVITY\n" +
               text::joined(std::vector<std::string>(
                                lines.begin() + static_cast<std::ptrdiff_t>(start), lines.end()),
                            "\n");
    };
    // The count is cast to signed because the budget may be negative; an unsigned comparison would
    // turn that into a huge allowance.
    const auto fits = [&](const std::string &text) {
        return static_cast<std::ptrdiff_t>(text::graphemeCount(text)) <= budget;
    };
    auto text = textFrom(first);
    // Drops one line at a time from the front and measures the text again, stopping when a single
    // line is left.
    while (!fits(text) && lines.size() - first > 1) {
        ++first;
        text = textFrom(first);
    }
    // A last remaining line that still does not fit takes the section with it, heading and all,
    // instead of being cut short.
    return fits(text) ? text : std::string();
}

} // namespace

std::string build(const ClaudeSessionState &state, Date)
{
    std::vector<std::string> sections{instructions(), session(state)};
    if (auto t = tasks(state)) {
        sections.push_back(std::move(*t));
    }
    if (auto p = lastPrompt(state)) {
        sections.push_back(std::move(*p));
    }
    auto head = text::joined(sections, "\n\n");
    // A head of 7000 characters leaves 998 for the activity. The size is made signed before
    // subtracting, so a head beyond the limit gives a negative budget instead of wrapping round.
    const auto budget =
        characterBudget - static_cast<std::ptrdiff_t>(text::graphemeCount(head)) - 2;
    return head + activity(state, budget);
}

} // namespace morvane::ClaudeSummaryPrompt
