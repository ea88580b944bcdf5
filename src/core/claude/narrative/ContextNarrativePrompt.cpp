/*
 * Builds the prompt that asks a model for a session narrative, and the message that asks again
 * after a rejected answer. text() joins the sections with blank lines: a first run gets the rules
 * and the full manifest, while a revision gets the rules, the earlier lines and only what changed
 * after them. Unread files and the window fill close both forms. The section builders share no
 * state; they read the manifest passed in, rely on its file order and show paths relative to the
 * project root. retry() works from the validator's rejections alone.
 */
#include "core/claude/narrative/ContextNarrativePrompt.hpp"
#include "core/text/Split.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace morvane::ContextNarrativePrompt {
namespace {

using Manifest = ContextNarrativeManifest;
using Rejection = ContextNarrativeValidator::Rejection;

std::string kindName(ClaudeNarrativeKind kind)
{
    return std::string(rawValue(kind));
}

// Both ends are inclusive. fileLines() words a single turn itself, but a compaction covering one
// turn is printed as a range such as 3–3.
std::string turnRange(std::int64_t first, std::int64_t last)
{
    return std::to_string(first) + "\u2013" + std::to_string(last);
}

// Keeps the order of the input; a path outside the project stays in its full form.
std::vector<std::string> relativeAll(const std::vector<std::string> &paths,
                                     const std::string &projectPath)
{
    std::vector<std::string> out;
    out.reserve(paths.size());
    for (const auto &path : paths) {
        out.push_back(Manifest::relative(path, projectPath));
    }
    return out;
}

// The lines are taken by value so that a temporary's strings can be moved instead of copied.
void appendLines(std::vector<std::string> &out, std::vector<std::string> lines)
{
    std::move(lines.begin(), lines.end(), std::back_inserter(out));
}

} // namespace

// The kind names in this text are typed by hand and must equal the raw values of
// ClaudeNarrativeKind, and the sample object must keep the keys "kind" and "text". The limits of
// six lines, two per kind and 400 characters are worded again in retry(), so a change here has to
// be made there as well.
std::string rules()
{
    return text::joined(
        {"You are describing what a Claude Code session is working from, for the developer "
         "who is about to decide whether to trust its last answer. Answer only from the "
         "MANIFEST below. It is the complete record of what Morvane observed entering the "
         "session's context.",
         "", "Return JSON and nothing else:",
         R"({"lines":[{"kind":"groundedIn","text":"…"},{"kind":"hasRead","text":"…"}]})", "",
         "Kinds, and when each is allowed:",
         "- groundedIn — which instructions and rules are shaping it. Always present.",
         "- hasRead — what it has actually opened, and how deeply. Always present.",
         "- hasNotSeen — what it is missing, and what that makes second-hand. Only when you "
         "can name specific files or directories from the manifest that never entered "
         "context. Never a hedge: \"it may be missing context\" is worse than omitting the "
         "line.",
         "- lost — what a compaction removed. Only when the manifest lists a compaction.", "",
         "Rules, all enforced by a validator that rejects the whole answer on one breach:",
         "- Name only paths, files, directories, tools and skills that appear in the "
         "manifest. A path that is not there will be rejected even if it plainly exists on "
         "disk.",
         "- Filenames and project-relative paths are fine; you do not have to repeat the "
         "absolute form.",
         "- Never use a slash for anything but a path. Write \"read or write\", not "
         "\"read/write\".",
         "- Two to six lines total, at most two of any kind, each under 400 characters.",
         "- Write plain declarative prose about the session in the third person, one or two "
         "sentences per line. Concrete beats hedged. No markdown, no bullet points."},
        "\n");
}

// This speaks of lines that follow it, so text() has to place previousNarrative() and delta()
// after it.
std::string revising()
{
    return "You are REVISING an existing narrative. The lines below were written earlier, and "
           "only what has happened since is included after them. Return every line that is "
           "still true **exactly as it is**, word for word. Change a line only where the new "
           "activity has made it wrong or incomplete, and add or drop a line only where the "
           "new activity calls for it.";
}

// Stops after maxFileLines entries and keeps the first ones. As the manifest lists the latest turn
// first, the files left out are those last touched longest ago.
std::vector<std::string> fileLines(const std::vector<Manifest::File> &files,
                                   const std::string &projectPath)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < files.size() && i < maxFileLines; ++i) {
        const auto &file = files[i];
        std::vector<std::string> parts;
        // A file read three times and edited once between turns 2 and 5 becomes "a.cpp  (turns
        // 2–5, re-read ×3, edited)". One read in turn 4 gives just "(turn 4)", since being listed
        // already implies it.
        parts.push_back(file.firstTurn == file.lastTurn
                            ? "turn " + std::to_string(file.firstTurn)
                            : "turns " + turnRange(file.firstTurn, file.lastTurn));
        if (file.reads >= 2) {
            parts.push_back("re-read \u00D7" + std::to_string(file.reads));
        }
        // Edits and whole-file writes are both shown as "edited".
        if (file.edits + file.writes >= 1) {
            parts.push_back("edited");
        }
        out.push_back("    " + Manifest::relative(file.path, projectPath) + "  (" +
                      text::joined(parts, ", ") + ")");
    }
    return out;
}

// An empty instruction or file list is spelled out as "none", whereas the skill, memory, server
// and tool lines are dropped when they have no entries. The headings and byte counts of
// instructions appear only in this section, not in delta().
std::string manifestSection(const Manifest &manifest)
{
    const auto &root = manifest.projectPath;
    std::vector<std::string> lines{
        "MANIFEST \u2014 everything Morvane saw enter this session's context", "",
        "Instructions loaded (" + std::to_string(manifest.instructions.size()) + "):"};
    for (const auto &instruction : manifest.instructions) {
        std::string line = "    " + Manifest::relative(instruction.path, root) + "  " +
                           std::string(rawValue(instruction.kind));
        // A size of 0 is left out rather than printed as 0 bytes.
        if (instruction.byteCount >= 1) {
            line += ", " + std::to_string(instruction.byteCount) + " bytes";
        }
        lines.push_back(std::move(line));
        if (!instruction.headings.empty()) {
            lines.push_back("        sections: " + text::joined(instruction.headings, " \u00B7 "));
        }
    }
    if (manifest.instructions.empty()) {
        lines.emplace_back("    none");
    }

    lines.emplace_back("");
    lines.push_back("Files read or edited (" + std::to_string(manifest.files.size()) +
                    ", most recent first):");
    appendLines(lines, fileLines(manifest.files, root));
    if (manifest.files.empty()) {
        // Says how many files fileLines() cut off, so the list does not pass for complete; the
        // total in the heading counts all of them.
        lines.emplace_back("    none");
    } else if (manifest.files.size() > maxFileLines) {
        lines.push_back("    \u2026and " + std::to_string(manifest.files.size() - maxFileLines) +
                        " more");
    }

    if (!manifest.skills.empty()) {
        lines.emplace_back("");
        lines.push_back("Skills invoked: " +
                        text::joined(relativeAll(manifest.skills, root), ", "));
    }
    if (!manifest.memoryFiles.empty()) {
        lines.push_back("Memory files: " +
                        text::joined(relativeAll(manifest.memoryFiles, root), ", "));
    }
    if (!manifest.mcpServers.empty()) {
        lines.push_back("MCP servers called: " + text::joined(manifest.mcpServers, ", "));
    }
    if (!manifest.toolNames.empty()) {
        lines.push_back("Tools called: " + text::joined(manifest.toolNames, ", "));
    }

    lines.emplace_back("");
    lines.push_back("Turns so far: " + std::to_string(manifest.turnCount));
    // Stating that there was no compaction tells the model up front not to write a lost line,
    // which retry() would otherwise have to explain.
    if (manifest.compactions.empty()) {
        lines.emplace_back("Compactions: none \u2014 the `lost` line is not available.");
    } else {
        lines.push_back("Compactions (" + std::to_string(manifest.compactions.size()) + "):");
        for (const auto &compaction : manifest.compactions) {
            std::string line = "    replaced ";
            // The range is absent when a compaction fell in a turn that an earlier one had already
            // covered.
            line += compaction.replacedTurns
                        ? "turns " + turnRange(compaction.replacedTurns->first,
                                               compaction.replacedTurns->second)
                        : std::string("an unknown range of earlier turns");
            if (compaction.preTokens) {
                line += ", ~" + std::to_string(*compaction.preTokens) + " tokens replaced";
            }
            lines.push_back(std::move(line));
        }
    }
    return text::joined(lines, "\n");
}

std::string previousNarrative(const ClaudeContextNarrative &narrative, Date now)
{
    // A narrative dated later than now, as after a clock change, counts as 0 minutes old. The
    // division is cut to whole minutes, so 179 seconds reads as 2.
    const auto elapsed = std::max(seconds(now - narrative.generatedAt), 0.0);
    const auto minutes = static_cast<std::int64_t>(elapsed / 60);
    std::vector<std::string> lines{"PREVIOUS NARRATIVE (written " + std::to_string(minutes) +
                                   " minutes ago)"};
    for (const auto &line : narrative.lines) {
        // Each line's text is repeated unaltered because the model is told to return lines that
        // still hold word for word.
        lines.push_back("- " + kindName(line.kind) + ": " + line.text);
    }
    return text::joined(lines, "\n");
}

// Reports only records stamped after since, which text() sets to the earlier narrative's creation
// time. The turn count at the end is the session's total, not the number of new turns.
std::string delta(const Manifest &manifest, Date since)
{
    const auto &root = manifest.projectPath;
    std::vector<std::string> lines{"SINCE THEN"};
    for (const auto &compaction : manifest.compactionsSince(since)) {
        std::string line = "- compaction replaced ";
        line += compaction.replacedTurns ? "turns " + turnRange(compaction.replacedTurns->first,
                                                                compaction.replacedTurns->second)
                                         : std::string("earlier turns");
        if (compaction.preTokens) {
            line += " (~" + std::to_string(*compaction.preTokens) + " tokens)";
        }
        lines.push_back(std::move(line));
    }

    const auto entered = manifest.filesEntered(since);
    // The absence of new files is stated outright, while the other groups are simply left out when
    // empty.
    if (entered.empty()) {
        lines.emplace_back("- no new files entered context");
    } else {
        lines.push_back("- " + std::to_string(entered.size()) + " new files entered context:");
        appendLines(lines, fileLines(entered, root));
    }

    auto again = manifest.filesTouched(since);
    // A new file was also touched after since, so it is removed here to avoid listing it twice.
    // With since at 20, a file touched at 10 and 30 is "touched again", and one first touched at
    // 25 is listed only as new.
    std::erase_if(again,
                  [since](const Manifest::File &file) { return file.firstTouchedAt > since; });
    if (!again.empty()) {
        lines.emplace_back("- files touched again:");
        appendLines(lines, fileLines(again, root));
    }

    const auto loaded = manifest.instructionsLoaded(since);
    if (!loaded.empty()) {
        lines.emplace_back("- instruction files loaded:");
        for (const auto &instruction : loaded) {
            lines.push_back("    " + Manifest::relative(instruction.path, root) + "  " +
                            std::string(rawValue(instruction.kind)));
        }
    }
    lines.push_back("- turns so far: " + std::to_string(manifest.turnCount));
    return text::joined(lines, "\n");
}

std::string notSeenSection(const Manifest &manifest)
{
    // With an empty list there is nothing to compare against, so the model is told not to name
    // unread files instead of being shown a count of 0 of 0.
    if (manifest.projectFiles.empty()) {
        return "NOT IN CONTEXT\nThe project tree was not available, so you cannot name unread "
               "files. Omit the hasNotSeen line unless the manifest itself shows a gap.";
    }
    // Holds each touched file in relative form, the form used by projectFiles. The grouping below
    // needs read counts per folder as well, which unreadProjectFiles() does not give.
    std::set<std::string, std::less<>> named;
    for (const auto &file : manifest.files) {
        named.insert(Manifest::relative(file.path, manifest.projectPath));
    }

    struct Folder {
        std::size_t read = 0;
        std::vector<std::string> unread; // in project-file order
    };
    std::map<std::string, Folder> folders;
    std::size_t unreadCount = 0;
    for (const auto &path : manifest.projectFiles) {
        const auto slash = path.rfind('/');
        // Files are grouped by their direct folder only: src/core/a.cpp counts for src/core and
        // not for src. A path without a slash goes under ".".
        auto &folder = folders[slash == std::string::npos ? "." : path.substr(0, slash)];
        if (named.contains(path)) {
            // "Read" here means touched in some way; a file that was only edited or written counts
            // too.
            ++folder.read;
        } else {
            folder.unread.push_back(path);
            ++unreadCount;
        }
    }

    // The pointers refer to entries inside folders, so that map must stay alive and keep its
    // entries until the lines are built. This sorts the folders without copying their path lists.
    std::vector<std::pair<const std::string *, const Folder *>> order;
    for (const auto &[path, folder] : folders) {
        order.emplace_back(&path, &folder);
    }
    // The map hands folders over in ascending order, so a stable sort keeps that for ties.
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) {
        return a.second->unread.size() > b.second->unread.size();
    });
    // Cutting after the sort keeps the folders with the most unread files. The heading below still
    // counts the unread files of the folders dropped here.
    if (order.size() > maxUnreadFolders) {
        order.resize(maxUnreadFolders);
    }

    std::vector<std::string> lines{
        "NOT IN CONTEXT \u2014 files in this project that never entered the session (" +
        std::to_string(unreadCount) + " of " + std::to_string(manifest.projectFiles.size()) + ")"};
    for (const auto &[path, folder] : order) {
        // Folders with nothing unread sort to the end but may survive the cut. If every project
        // file was touched, only the heading with its count of 0 remains.
        if (folder->unread.empty()) {
            continue;
        }
        // The smaller of the two sizes keeps the end iterator inside the list when a folder has
        // fewer unread files than the limit. The line below still prints the full unread count, so
        // it can exceed the number of names shown.
        const std::vector<std::string> shown(
            folder->unread.begin(),
            folder->unread.begin() +
                static_cast<std::ptrdiff_t>(std::min(folder->unread.size(), maxUnreadPerFolder)));
        lines.push_back("    " + *path + "/ \u2014 " + std::to_string(folder->read) + " read, " +
                        std::to_string(folder->unread.size()) +
                        " not: " + text::joined(shown, ", "));
    }
    return text::joined(lines, "\n");
}

std::string windowSection(const Manifest &manifest)
{
    // Also keeps a zero window size out of the division below.
    if (manifest.contextWindowSize < 1) {
        return "CONTEXT WINDOW: not reported yet.";
    }
    // 84,210 of 200,000 tokens is 42.105, shown as 42%. The value is not capped, so a fill beyond
    // the window reads as more than 100%.
    const double percent = static_cast<double>(manifest.contextTokens) /
                           static_cast<double>(manifest.contextWindowSize) * 100;
    return "CONTEXT WINDOW: " + std::to_string(manifest.contextTokens) + " of " +
           std::to_string(manifest.contextWindowSize) + " tokens used (" +
           std::to_string(static_cast<std::int64_t>(std::round(percent))) + "%).";
}

std::string text(const Manifest &manifest, const std::optional<ClaudeContextNarrative> &previous,
                 Date now)
{
    std::vector<std::string> parts;
    // A revision leaves out the full manifest and relies on the earlier lines plus the changes.
    // The two sections after this branch are built from the whole manifest in both cases, so they
    // show the current state and not a difference.
    if (previous) {
        parts.push_back(rules() + "\n\n" + revising());
        parts.push_back(previousNarrative(*previous, now));
        parts.push_back(delta(manifest, previous->generatedAt));
    } else {
        parts.push_back(rules());
        parts.push_back(manifestSection(manifest));
    }
    parts.push_back(notSeenSection(manifest));
    parts.push_back(windowSection(manifest));
    return text::joined(parts, "\n\n");
}

std::string retry(const std::vector<Rejection> &rejections)
{
    // Unknown names are gathered first so that they form one reason, sorted and without repeats:
    // if two lines name x.cpp and one names docs, the message lists "docs, x.cpp" once.
    // reference() is asked for only after the case is checked.
    std::set<std::string> unknown;
    for (const auto &rejection : rejections) {
        if (rejection.is(Rejection::Case::unknownReference)) {
            unknown.insert(rejection.reference());
        }
    }
    std::vector<std::string> reasons;
    if (!unknown.empty()) {
        reasons.push_back("these are not in the manifest and may not be named: " +
                          text::joined({unknown.begin(), unknown.end()}, ", "));
    }
    // The other rejections each add one reason, in the order given. The meaning of count() depends
    // on the case: lines for tooManyLines, characters for overlongText.
    for (const auto &rejection : rejections) {
        const auto kind = kindName(rejection.kind());
        switch (rejection.tag()) {
        // Nothing is added here because the combined reason above already covers these names.
        case Rejection::Case::unknownReference:
            break;
        case Rejection::Case::missingRequiredKind:
            reasons.push_back("the " + kind + " line was missing and is required");
            break;
        case Rejection::Case::tooManyLines:
            reasons.push_back(std::to_string(rejection.count()) +
                              " lines is too many \u2014 six at most");
            break;
        case Rejection::Case::repeatedKind:
            reasons.push_back("too many " + kind + " lines \u2014 two at most");
            break;
        case Rejection::Case::emptyText:
            reasons.push_back("the " + kind + " line was empty");
            break;
        case Rejection::Case::overlongText:
            reasons.push_back("the " + kind + " line was " + std::to_string(rejection.count()) +
                              " characters \u2014 400 at most");
            break;
        case Rejection::Case::vagueHasNotSeen:
            reasons.emplace_back("the hasNotSeen line named nothing concrete \u2014 name files "
                                 "or directories from the manifest, or drop the line");
            break;
        case Rejection::Case::lostWithoutCompaction:
            reasons.emplace_back("there has been no compaction, so the lost line is not available");
            break;
        }
    }
    if (reasons.empty()) {
        // The answer could not be parsed at all: say so rather than give no reason.
        reasons.emplace_back("it could not be read as the JSON object described above");
    }
    // The wording points back to the JSON format and the manifest "above", so this message makes
    // sense only as a follow-up to the prompt from text().
    return "Your previous answer was rejected. " + text::joined(reasons, "; ") +
           ".\n\nAnswer again, in the same JSON format, naming only what the manifest above "
           "contains.";
}

} // namespace morvane::ContextNarrativePrompt
