/*
 * Folds a session's events into one sorted record and derives a fingerprint and filtered views
 * from it. make() walks the events once with a running turn number, which dates file touches and
 * bounds compactions, then adds the instructions and the latest context sample. hash() and the
 * since-queries work on the finished record and keep its order, so a change to the sorting in
 * make() also changes the hash. relative() links recorded file paths to the project-relative file
 * list.
 */
#include "core/claude/narrative/ContextNarrativeManifest.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "core/codable/NumberText.hpp"
#include "core/shared/ContentHash.hpp"
#include "core/text/Text.hpp"

namespace morvane {
namespace {

// Together the two limits cap what one instruction file can add at 12 × 72 = 864 heading
// characters.
constexpr std::size_t maxHeadings = 12;
constexpr std::size_t maxHeadingCharacters = 72;

// A double in its shortest exact form, always with a fraction ("12.0", "12.5").
std::string shortestWithFraction(double value)
{
    auto text = NumberText::decimalText(value);
    // The letters catch an exponent and the n in nan or inf, so ".0" is added only to plain whole
    // numbers.
    if (text.find_first_of(".eEn") == std::string::npos) {
        text += ".0";
    }
    return text;
}

// The result keeps the input order, so filtered files are still sorted by latest turn first.
template <typename Record, typename Stamp>
std::vector<Record> stampedAfter(const std::vector<Record> &records, Date since, Stamp stamp)
{
    std::vector<Record> out;
    for (const auto &record : records) {
        if (stamp(record) > since) {
            out.push_back(record);
        }
    }
    return out;
}

} // namespace

ContextNarrativeManifest
ContextNarrativeManifest::make(const ClaudeSessionState &state,
                               std::vector<std::string> projectFiles,
                               const std::map<std::string, std::string> &instructionTexts)
{
    ContextNarrativeManifest manifest;
    manifest.sessionID = state.session.id;
    manifest.projectPath = state.session.projectPath;
    manifest.projectFiles = std::move(projectFiles);

    // lastCompactionTurn is the last turn already covered by a compaction. With compactions in
    // turns 2 and 5, the ranges become 1 to 2 and 3 to 5.
    std::int64_t turn = 0;
    std::int64_t lastCompactionTurn = 0;
    std::map<std::string, File> files;
    std::set<std::string> tools;
    for (const auto &event : state.events) {
        if (event.kind == ClaudeEventKind::promptSubmitted) {
            ++turn;
        }
        // Tool names are taken before the switch, so they are collected from events of every kind,
        // file events included.
        if (event.payload.toolName && !event.payload.toolName->empty()) {
            tools.insert(*event.payload.toolName);
        }
        // Events before the first prompt belong to turn 1.
        const std::int64_t t = std::max<std::int64_t>(turn, 1);
        switch (event.kind) {
        case ClaudeEventKind::fileRead:
        case ClaudeEventKind::fileEdited:
        case ClaudeEventKind::fileWritten: {
            if (!event.payload.path) {
                break;
            }
            // The trimmed path is the map key, so the same path with stray spaces around it lands
            // in one record.
            const std::string path(text::trimmed(*event.payload.path));
            if (path.empty()) {
                break;
            }
            auto [it, inserted] = files.try_emplace(path);
            auto &file = it->second;
            // A new record starts with zero counters and this event's turn and time; the shared
            // code below then counts the event, so a first read ends with reads at 1.
            if (inserted) {
                file = {path, t, t, 0, 0, 0, event.occurredAt, event.occurredAt};
            }
            file.firstTurn = std::min(file.firstTurn, t);
            file.lastTurn = std::max(file.lastTurn, t);
            // Comparing both ends keeps the time span right even when events are not in time
            // order.
            if (event.occurredAt < file.firstTouchedAt) {
                file.firstTouchedAt = event.occurredAt;
            }
            if (event.occurredAt >= file.lastTouchedAt) {
                file.lastTouchedAt = event.occurredAt;
            }
            if (event.kind == ClaudeEventKind::fileRead) {
                ++file.reads;
            } else if (event.kind == ClaudeEventKind::fileEdited) {
                ++file.edits;
            } else {
                ++file.writes;
            }
            break;
        }
        case ClaudeEventKind::compactFinished: {
            Compaction compaction{event.occurredAt, std::nullopt, event.payload.preCompactTokens()};
            // A second compaction in the same turn finds lastCompactionTurn equal to t. It is
            // still recorded, but without a range, because the earlier one already covered that
            // turn.
            if (lastCompactionTurn < t) {
                compaction.replacedTurns = std::pair{lastCompactionTurn + 1, t};
            }
            manifest.compactions.push_back(compaction);
            lastCompactionTurn = t;
            break;
        }
        default:
            break;
        }
    }
    // This stays 0 when no prompt was submitted, even though files touched by then are recorded
    // under turn 1.
    manifest.turnCount = turn;

    for (const auto &source : state.instructions) {
        // An instruction whose text was not supplied is still listed, just with no headings. Skill
        // and memory paths appear both here and in their own lists.
        const auto text = instructionTexts.find(source.path);
        manifest.instructions.push_back(
            {source.path, source.kind, source.byteCount, source.loadedAt,
             headings(text == instructionTexts.end() ? std::nullopt
                                                     : std::optional<std::string>(text->second))});
        if (source.kind == ClaudeInstructionKind::skill) {
            manifest.skills.push_back(source.path);
        } else if (source.kind == ClaudeInstructionKind::memory) {
            manifest.memoryFiles.push_back(source.path);
        }
    }

    manifest.files.reserve(files.size());
    for (auto &entry : files) {
        manifest.files.push_back(std::move(entry.second));
    }
    // The map already orders by path, so a stable sort by turn keeps paths ascending.
    std::stable_sort(manifest.files.begin(), manifest.files.end(),
                     [](const File &a, const File &b) { return a.lastTurn > b.lastTurn; });

    manifest.mcpServers = servers(tools);
    manifest.toolNames.assign(tools.begin(), tools.end());

    // Without a sample both numbers stay 0, which hash() and the prompt's window section treat as
    // no reading.
    if (!state.contextSamples.empty()) {
        const auto &latest = state.contextSamples.back();
        manifest.contextTokens = latest.totalInputTokens + latest.totalOutputTokens;
        manifest.contextWindowSize = latest.contextWindowSize;
    }
    return manifest;
}

// Each line begins with a marker for its category, so one path listed as a skill and as a memory
// file gives two different lines. Line order counts too: the same entries in another order give
// another hash.
std::string ContextNarrativeManifest::hash() const
{
    std::vector<std::string> lines;
    lines.push_back(sessionID.rawValue);
    lines.push_back(projectPath);
    lines.push_back("t" + std::to_string(turnCount));
    for (const auto &instruction : instructions) {
        lines.push_back("i:" + instruction.path + ":" + std::to_string(instruction.byteCount));
    }
    for (const auto &file : files) {
        // Reads, edits and writes go in as one sum, so one more touch of whichever kind raises the
        // number by 1.
        lines.push_back("f:" + file.path + ":" +
                        std::to_string(file.reads + file.edits + file.writes));
    }
    for (const auto &skill : skills) {
        lines.push_back("s:" + skill);
    }
    for (const auto &memory : memoryFiles) {
        lines.push_back("m:" + memory);
    }
    for (const auto &server : mcpServers) {
        lines.push_back("x:" + server);
    }
    for (const auto &tool : toolNames) {
        lines.push_back("n:" + tool);
    }
    for (const auto &compaction : compactions) {
        lines.push_back("c:" + shortestWithFraction(secondsSince1970(compaction.occurredAt)));
    }
    // The fill counts in steps of 5 % of the window, so token noise changes nothing.
    std::int64_t bucket = 0;
    // 84,210 of 200,000 tokens gives 8.42 and so bucket 8, while 100,000 gives bucket 10. The
    // check keeps a zero window out of the division and leaves the bucket at 0.
    if (contextWindowSize >= 1) {
        bucket = static_cast<std::int64_t>(std::floor(
            static_cast<double>(contextTokens) / static_cast<double>(contextWindowSize) * 20.0));
    }
    lines.push_back("b" + std::to_string(bucket));

    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            joined += '\n';
        }
        joined += lines[i];
    }
    return contentHash(joined);
}

std::vector<std::string> ContextNarrativeManifest::unreadProjectFiles() const
{
    std::unordered_set<std::string> touched;
    for (const auto &file : files) {
        // Records are made relative because the project list is. A file outside the project keeps
        // its full path and so matches no relative entry.
        touched.insert(relative(file.path, projectPath));
    }
    std::vector<std::string> out;
    for (const auto &path : projectFiles) {
        if (!touched.contains(path)) {
            out.push_back(path);
        }
    }
    return out;
}

// Filters by first touch, while filesTouched() filters by last touch. A file touched at times 10
// and 30 is missing here for a since of 20 but present there.
std::vector<ContextNarrativeManifest::File> ContextNarrativeManifest::filesEntered(Date since) const
{
    return stampedAfter(files, since, [](const File &f) { return f.firstTouchedAt; });
}

std::vector<ContextNarrativeManifest::File> ContextNarrativeManifest::filesTouched(Date since) const
{
    return stampedAfter(files, since, [](const File &f) { return f.lastTouchedAt; });
}

std::vector<ContextNarrativeManifest::Instruction>
ContextNarrativeManifest::instructionsLoaded(Date since) const
{
    return stampedAfter(instructions, since, [](const Instruction &i) { return i.loadedAt; });
}

std::vector<ContextNarrativeManifest::Compaction>
ContextNarrativeManifest::compactionsSince(Date since) const
{
    return stampedAfter(compactions, since, [](const Compaction &c) { return c.occurredAt; });
}

std::string ContextNarrativeManifest::relative(std::string_view path, std::string_view root)
{
    if (!root.empty() && root.back() == '/') {
        root.remove_suffix(1);
    }
    // The size test comes first so that path[root.size()] exists. The slash test keeps sibling
    // folders apart: with root /work/app, /work/app/a.cpp becomes a.cpp, but /work/apple/a.cpp
    // stays whole. The root itself is also returned unchanged, as is every path when the root is
    // empty or just a slash.
    if (!root.empty() && path.size() > root.size() && path.starts_with(root) &&
        path[root.size()] == '/') {
        return std::string(path.substr(root.size() + 1));
    }
    return std::string(path);
}

std::vector<std::string> ContextNarrativeManifest::headings(const std::optional<std::string> &text)
{
    std::vector<std::string> out;
    if (!text) {
        return out;
    }
    for (auto line : text::lines(*text)) {
        // A carriage return before the line feed is part of the line break.
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        line = text::trimmedBlanks(line);
        if (!line.starts_with('#')) {
            continue;
        }
        // For a line made only of # marks the search returns npos; the clamp then removes the
        // whole line and the empty check skips it. No space is needed after the marks, so both "##
        // Build" and "##Build" give "Build".
        line.remove_prefix(std::min(line.find_first_not_of('#'), line.size()));
        line = text::trimmedBlanks(line);
        if (line.empty()) {
            continue;
        }
        out.emplace_back(text::graphemePrefix(line, maxHeadingCharacters));
        if (out.size() == maxHeadings) {
            break;
        }
    }
    return out;
}

std::vector<std::string> ContextNarrativeManifest::servers(const std::set<std::string> &toolNames)
{
    constexpr std::string_view prefix = "mcp__";
    std::set<std::string> names;
    for (const auto &tool : toolNames) {
        if (!tool.starts_with(prefix)) {
            continue;
        }
        const std::string_view rest = std::string_view(tool).substr(prefix.size());
        // "mcp__files__read" gives "files". Without a second "__" the search returns npos and
        // substr takes all that is left, so "mcp__files" gives "files" as well. The set merges the
        // tools of one server and sorts the names.
        const auto server = rest.substr(0, rest.find("__"));
        if (!server.empty()) {
            names.emplace(server);
        }
    }
    return {names.begin(), names.end()};
}

} // namespace morvane
