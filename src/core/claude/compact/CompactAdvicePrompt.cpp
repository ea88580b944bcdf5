/*
 * Builds the prompt as plain text from fixed blocks and from the session's manifest. text joins
 * the blocks in a set order: introduction, what comes back by itself, rules, pressure, then
 * material, with an empty line between them. After a refused answer, retry turns each rejection
 * into a short reason and asks again. The wording is tied to other code: the JSON shape must match
 * what CompactAdviceSchema parses, and the limits quoted are read from CompactPromptRules.
 */
#include "core/claude/compact/CompactAdvicePrompt.hpp"
#include "core/text/Split.hpp"

#include <cmath>
#include <cstdint>
#include <string_view>

namespace morvane::CompactAdvicePrompt {
namespace {

// The keys and strategy names in this text must be spelt as in optionKeys and
// RawEnumTraits<CompactStrategy>. A model that follows a different spelling gives an answer that
// parse refuses as a whole, with unexpectedKey or unknownStrategy.
constexpr std::string_view introduction =
    "A Claude Code session is filling its context window and the developer is deciding what to "
    "send. Write two or three options for them, each a different preservation strategy, so the "
    "choice is a real one rather than three rewordings.\n"
    "\n"
    "Return JSON and nothing else:\n"
    "{\"options\":[{\"strategy\":\"continueThread\",\"text\":\"/compact "
    "…\",\"preserves\":[\"…\"]}]}\n"
    "\n"
    "The strategies, and when each is the right one:\n"
    "- continueThread — mid-implementation. Keeps the active task, its files, the current "
    "failure.\n"
    "- keepDecisions — a long design session. Keeps decisions and their reasoning, drops the "
    "exploring.\n"
    "- narrowToArea — pivoting into one subsystem. Keeps that area, explicitly drops the rest.\n"
    "- clearInstead — the session has genuinely pivoted and none of it is worth carrying. Its "
    "text is `/rename <a short name>` followed by `/clear` on the same line, because `/clear` "
    "costs nothing where `/compact` reads the whole conversation it summarises, and renaming "
    "first keeps the old session findable in `/resume`.";

// The first list is the prompt's side of the wastedInstruction check: reject refuses an option
// whose command or chips contain one of selfRestoringSources. Keep the two in agreement, or the
// model is refused for something it was not told to avoid.
constexpr std::string_view restoredByItself =
    "WHAT COMES BACK BY ITSELF — never ask for any of this, in the command or in the chips. "
    "Claude Code re-injects it from disk after every compaction, so naming it spends the whole "
    "instruction on material that was returning anyway:\n"
    "- the project's root CLAUDE.md and its unscoped rules\n"
    "- auto memory\n"
    "- the system prompt and the output style\n"
    "\n"
    "WHAT IS ACTUALLY LOST — this is the only thing an instruction is for:\n"
    "- nested CLAUDE.md files in subdirectories, gone until a file in that subdirectory is read "
    "again\n"
    "- rules with `paths:` frontmatter, gone until a matching file is read again\n"
    "- everything the conversation itself established: the decisions and why they were made, "
    "the diagnosis you are working from, the contents of files that were read, the failure you "
    "are in the middle of";

// The views returned point at string literals, so they stay valid after the call.
std::string_view whyNow(CompactUrgency urgency)
{
    switch (urgency) {
    case CompactUrgency::suggested:
        return "Worth doing before you start the next large task.";
    case CompactUrgency::advised:
        return "Auto-compact runs on its own near the limit and chooses what to keep for you. "
               "Compacting now is a smaller request, and you pick what survives.";
    case CompactUrgency::imminent:
        return "Auto-compact is about to run and will choose what to keep for you.";
    // Without pressure there is no reason to give; pressure leaves out the "why" line in this
    // case, so the empty result does not reach the prompt.
    case CompactUrgency::none:
        break;
    }
    return {};
}

// One indented line per file, with its notes in brackets. A file seen in turns 3 to 7, read twice
// and edited once ends in "(turns 3–7, re-read ×2, edited)". The turn note is always there, so the
// brackets are never empty.
std::string fileLine(const ContextNarrativeManifest::File &file, const std::string &projectPath)
{
    std::vector<std::string> notes;
    if (file.firstTurn == file.lastTurn) {
        notes.push_back("turn " + std::to_string(file.firstTurn));
    } else {
        notes.push_back("turns " + std::to_string(file.firstTurn) + "–" +
                        std::to_string(file.lastTurn));
    }
    // A single read is the ordinary case and gets no note; the number shown is the total of reads,
    // not the repeats after the first.
    if (file.reads >= 2) {
        notes.push_back("re-read ×" + std::to_string(file.reads));
    }
    // Edits and writes are added together, so a file that was only written also reads as "edited",
    // and the note appears once whatever the count.
    if (file.edits + file.writes >= 1) {
        notes.emplace_back("edited");
    }
    return "    " + ContextNarrativeManifest::relative(file.path, projectPath) + "  (" +
           text::joined(notes, ", ") + ")";
}

// The results are fragments without a capital or a full stop, because retry joins them with "; "
// into one sentence and adds the stop itself. Each case reads only the value it carries: the
// offending text, the measured count or the strategy.
std::string rejectionReason(const CompactPromptRejection &rejection)
{
    using Case = CompactPromptRejection::Case;
    switch (rejection.tag()) {
    case Case::wastedInstruction:
        return "\"" + rejection.text() +
               "\" comes back from disk on its own and must not be asked for";
    case Case::tooLong:
        // Gives both the measured length and the limit, so that the model can tell how much to
        // cut.
        return "one option ran to " + std::to_string(rejection.count()) + " words — " +
               std::to_string(CompactPromptRules::maxWords) + " at most";
    case Case::tooManySentences:
        return "one option ran to " + std::to_string(rejection.count()) + " sentences — " +
               std::to_string(CompactPromptRules::maxSentences) + " at most";
    case Case::unknownReference:
        return "\"" + rejection.text() + "\" is not in the material and may not be named";
    case Case::duplicateStrategy:
        return "two options used the " + std::string(rawValue(rejection.strategy())) + " strategy";
    case Case::wrongPrefix:
        return "an option did not begin with the command its strategy requires";
    case Case::empty:
        return "an option had no text";
    }
    // Reached only by a value outside the listed cases. The switch has no default, which lets a
    // compiler warn when a new case is added without a reason text.
    return {};
}

} // namespace

// The word and sentence limits come from the constants that reject compares against, so changing a
// limit there changes the prompt too. The prefixes are written out here and must be kept equal to
// what prefix returns.
std::string rules()
{
    return "Rules, all enforced by a validator that discards any option that breaks one:\n"
           "- The text begins with `/compact ` — or, for clearInstead, `/rename `.\n"
           "- At most " +
           std::to_string(CompactPromptRules::maxWords) + " words after that prefix, and at most " +
           std::to_string(CompactPromptRules::maxSentences) +
           " sentences.\n"
           "- Name only files, directories and rules that appear in the material below. A path "
           "that is not there is refused even if it plainly exists on disk.\n"
           "- Filenames and project-relative paths are fine; the absolute form is not needed.\n"
           "- \"preserves\" is two to four short chips naming what survives — \"The failing "
           "test\", \"Parsing/ decisions\". A chip that names a path is checked against the "
           "material too.\n"
           "- One option per strategy. Never two of the same.\n"
           "- Plain imperative prose. No markdown, no bullet points, no hedging.";
}

// Lines are added with a leading newline and none at the end, because text puts the empty line
// between blocks itself.
std::string pressure(const ContextNarrativeManifest &manifest, CompactUrgency urgency)
{
    std::string out = "PRESSURE";
    // Guards the division: with a window size of 0 the whole window line is left out. Otherwise
    // 150000 of 200000 tokens reads as 75%. The casts to double come before the division, since
    // dividing the integers would drop the fraction.
    if (manifest.contextWindowSize >= 1) {
        // std::round takes halves away from zero: 12.5 % reads as 13 %.
        const auto percent = static_cast<std::int64_t>(
            std::round(static_cast<double>(manifest.contextTokens) /
                       static_cast<double>(manifest.contextWindowSize) * 100.0));
        out += "\n  window: " + std::to_string(manifest.contextTokens) + " of " +
               std::to_string(manifest.contextWindowSize) + " tokens used (" +
               std::to_string(percent) + "%)";
    }
    out += "\n  urgency: " + std::string(rawValue(urgency));
    if (urgency != CompactUrgency::none) {
        out += "\n  why: " + std::string(whyNow(urgency));
    }
    out += "\n  turns so far: " + std::to_string(manifest.turnCount);
    // An empty list is written as "none" rather than 0; otherwise only the number of compactions
    // is given.
    out += "\n  compactions so far: " + (manifest.compactions.empty()
                                             ? std::string("none")
                                             : std::to_string(manifest.compactions.size()));
    return out;
}

// Lists the paths and names from the manifest in the order it holds them; nothing is sorted here,
// so the "most recent first" heading relies on the manifest's own order.
std::string material(const ContextNarrativeManifest &manifest)
{
    const auto &root = manifest.projectPath;
    std::string out = "MATERIAL — everything Morvane saw enter this session's context";

    out += "\n\nInstructions loaded (" + std::to_string(manifest.instructions.size()) + "):";
    if (manifest.instructions.empty()) {
        out += "\n    none";
    }
    for (const auto &instruction : manifest.instructions) {
        out += "\n    " + ContextNarrativeManifest::relative(instruction.path, root) + "  " +
               std::string(rawValue(instruction.kind));
    }

    // The heading counts all files, including those beyond the listing limit.
    out += "\n\nFiles read or edited (" + std::to_string(manifest.files.size()) +
           ", most recent first):";
    if (manifest.files.empty()) {
        out += "\n    none";
    }
    // Stops at the end of the list or at maxListedFiles, whichever comes first.
    for (std::size_t i = 0; i < manifest.files.size() && i < maxListedFiles; ++i) {
        out += "\n" + fileLine(manifest.files[i], root);
    }
    // With 43 files and a limit of 40, 40 are listed and this adds "…and 3 more"; with exactly 40
    // nothing is added. The condition also keeps the unsigned subtraction from wrapping round.
    if (manifest.files.size() > maxListedFiles) {
        out += "\n    …and " + std::to_string(manifest.files.size() - maxListedFiles) + " more";
    }

    // Skills and tools are optional lines: when a list is empty its heading is left out too,
    // unlike instructions and files, which say "none".
    if (!manifest.skills.empty()) {
        std::vector<std::string> skills;
        for (const auto &skill : manifest.skills) {
            skills.push_back(ContextNarrativeManifest::relative(skill, root));
        }
        out += "\n\nSkills invoked: " + text::joined(skills, ", ");
    }
    if (!manifest.toolNames.empty()) {
        out += "\nTools called: " + text::joined(manifest.toolNames, ", ");
    }
    return out;
}

// The order of the blocks matters to their wording: the rules speak of "the material below", so
// the material has to come after them.
std::string text(const ContextNarrativeManifest &manifest, CompactUrgency urgency)
{
    return std::string(introduction) + "\n\n" + std::string(restoredByItself) + "\n\n" + rules() +
           "\n\n" + pressure(manifest, urgency) + "\n\n" + material(manifest);
}

// Names the reasons but not the rules themselves; "every rule above" makes sense only when the
// first prompt stands before this text.
std::string retry(const std::vector<CompactPromptRejection> &rejections)
{
    std::vector<std::string> reasons;
    for (const auto &rejection : rejections) {
        reasons.push_back(rejectionReason(rejection));
    }
    // With no rejection to quote, the reason given is that too few options were left, so the
    // sentence is never without a cause.
    if (reasons.empty()) {
        reasons.emplace_back("too few options survived — two are needed");
    }
    return "Your previous answer was rejected: " + text::joined(reasons, "; ") +
           ".\n\nAnswer again, in the same JSON format, with two or three options that obey every "
           "rule above.";
}

} // namespace morvane::CompactAdvicePrompt
