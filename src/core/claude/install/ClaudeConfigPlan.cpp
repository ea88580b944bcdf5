/*
 * Computes the settings document that an install or uninstall should leave behind, together with a
 * list of changes for display. Both start from a copy of the root and take out the program's own
 * hook entries with strippedHooks(); install then appends fresh groups and may wrap the status
 * line, while uninstall tidies the hooks object and gives the status line back. Ownership of a
 * hook is read from the command text alone, so bridgeCommand() and isOwnCommand() must stay in
 * step. The footprint decides what happens to containers that end up empty. A document of an
 * unexpected shape throws before a plan is returned.
 */
#include "core/claude/install/ClaudeConfigPlan.hpp"

#include <algorithm>

#include "core/claude/install/ClaudeStatusLineWrapper.hpp"
#include "core/shared/Error.hpp"

namespace morvane {
namespace {

constexpr std::string_view bridgeFileName = "morvane-bridge";
// To the shell, the text from "#" on is a comment, so the marker does not reach the bridge as an
// argument. isOwnCommand() compares this suffix exactly: after a change here, entries written with
// the old text would be taken for the user's and left beside the new ones.
constexpr std::string_view hookArguments = " --event hook # morvane";

[[noreturn]] void unexpectedShape(std::string detail)
{
    throw Failure<ClaudeConfigPlanError>(ClaudeConfigPlanError{std::move(detail)});
}

// An entry that is not an object, or has no string command, counts as the user's and is kept.
bool isOwnEntry(const ClaudeSettingsJSON &entry)
{
    const auto *object = entry.objectValue();
    if (object == nullptr || object->isEmpty()) {
        return false;
    }
    const auto *command = object->get("command");
    return command != nullptr && command->stringValue() != nullptr &&
           ClaudeConfigPlan::isOwnCommand(*command->stringValue());
}

// True when the status-line object's command is the program's: exactly `ownCommand` when
// that is known, otherwise any command naming the wrapper script.
bool runsWrapper(const ClaudeSettingsJSON &statusLine, const std::optional<std::string> &ownCommand)
{
    const auto *object = statusLine.objectValue();
    if (object == nullptr || object->isEmpty()) {
        return false;
    }
    const auto *command = object->get("command");
    if (command == nullptr || command->stringValue() == nullptr) {
        return false;
    }
    if (ownCommand) {
        return *command->stringValue() == *ownCommand;
    }
    // Without a recorded command, a mention of the script name anywhere in the text is enough,
    // whatever folder or arguments surround it.
    return command->stringValue()->find(ClaudeStatusLineWrapper::fileName) != std::string::npos;
}

// Gives null both when the key is absent and when its value is not an object, so callers cannot
// tell the two apart.
const ClaudeSettingsObject *hooksObject(const ClaudeSettingsJSON &document)
{
    const auto *root = document.objectValue();
    const auto *hooks = root != nullptr ? root->get("hooks") : nullptr;
    return hooks != nullptr ? hooks->objectValue() : nullptr;
}

// The text of a single-quoted shell word as shellQuoted writes it, or none.
std::optional<std::string> unquoted(std::string_view word)
{
    // The length test matters because a lone quote is both the first and the last character.
    if (word.size() < 2 || word.front() != '\'' || word.back() != '\'') {
        return std::nullopt;
    }
    std::string out;
    std::size_t i = 1;
    const std::size_t end = word.size() - 1;
    while (i < end) {
        if (word[i] != '\'') {
            out.push_back(word[i]);
            ++i;
            continue;
        }
        // A quote inside the word is valid only as the start of the four-character escape, and
        // that must end before the closing quote. In 'a'\''b' the escape starts at index 2, adds
        // one quote, and reading goes on at 6 with b. Anything else, such as two quoted words in a
        // row, is refused.
        if (word.substr(i, 4) != "'\\''" || i + 4 > end) {
            return std::nullopt;
        }
        out.push_back('\'');
        i += 4;
    }
    return out;
}

} // namespace

std::string shellQuoted(std::string_view text)
{
    // Nothing can be escaped inside single quotes, so each quote closes the word, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'') {
            out.append("'\\''");
        } else {
            out.push_back(c);
        }
    }
    out.push_back('\'');
    return out;
}

std::string ClaudeConfigPlan::bridgeCommand(std::string_view bridgePath)
{
    return shellQuoted(bridgePath) + std::string(hookArguments);
}

std::string ClaudeConfigPlan::wrapperCommand(std::string_view wrapperPath)
{
    return shellQuoted(wrapperPath);
}

bool ClaudeConfigPlan::isOwnCommand(std::string_view command)
{
    // The checks undo bridgeCommand() from the end: suffix, quoting, then file name.
    // '/opt/m/morvane-bridge' followed by the suffix is accepted; the same path without quotes or
    // ending in morvane-bridge-old is not.
    if (!command.ends_with(hookArguments)) {
        return false;
    }
    const auto path = unquoted(command.substr(0, command.size() - hookArguments.size()));
    // An absolute path also guarantees that the search for the last slash below finds one.
    if (!path || !path->starts_with('/')) {
        return false;
    }
    const auto slash = path->rfind('/');
    return std::string_view(*path).substr(slash + 1) == bridgeFileName;
}

// No event appears twice, so each gets one group per install: 16 hooks for curated coverage and 17
// otherwise.
std::vector<ClaudeHookInstallation> ClaudeConfigPlan::hooks(ClaudeToolCoverage coverage)
{
    std::vector<ClaudeHookInstallation> list;
    for (const char *event :
         {"SessionStart", "SessionEnd", "UserPromptSubmit", "Stop", "StopFailure", "PreCompact",
          "PostCompact", "TaskCreated", "TaskCompleted", "InstructionsLoaded", "SubagentStart",
          "SubagentStop", "Notification", "CwdChanged"}) {
        list.push_back({event, std::nullopt});
    }
    list.push_back({"PostToolUseFailure", "*"});
    if (coverage == ClaudeToolCoverage::curated) {
        list.push_back({"PostToolUse", "Bash|Edit|MultiEdit|Write|NotebookEdit|Read|Task"});
    } else {
        list.push_back({"PreToolUse", "*"});
        list.push_back({"PostToolUse", "*"});
    }
    return list;
}

bool ClaudeInstallFootprint::added(std::string_view event) const
{
    // With no record, the answer is yes for any event.
    return !addedEvents ||
           std::find(addedEvents->begin(), addedEvents->end(), event) != addedEvents->end();
}

ClaudeInstallFootprint ClaudeInstallFootprint::after(const ClaudeSettingsJSON &current,
                                                     const ClaudeSettingsJSON &planned,
                                                     const ClaudeInstallFootprint &earlier)
{
    const auto *before = hooksObject(current);
    const auto *root = current.objectValue();
    // Without a record, what held only the program's entries is taken to be the program's,
    // as an uninstall without a record would.
    std::optional<ClaudeSettingsObject> stripped;
    if (before != nullptr && root != nullptr) {
        // Called without a footprint, so events holding nothing but the program's groups disappear
        // from the result. It is filled whenever `before` is not null, which the dereferences
        // below rely on.
        stripped = ClaudeConfigPlan::strippedHooks(*root);
    }
    ClaudeInstallFootprint next;
    if (before == nullptr) {
        next.addedHooksObject = true;
    } else if (earlier.addedEvents) {
        next.addedHooksObject = earlier.addedHooksObject;
    } else {
        // An object that was already empty is the user's; one that becomes empty by stripping held
        // nothing but the program's entries.
        next.addedHooksObject = !before->isEmpty() && stripped->isEmpty();
    }
    // An empty list is a record that no event was added, which is different from having no record.
    next.addedEvents.emplace();
    const auto *after = hooksObject(planned);
    if (after == nullptr) {
        return next;
    }
    // An event missing from `current` is new with this install. For one already there the earlier
    // record decides, so a second install does not claim the user's events. Without a record, a
    // user's "Stop": [] survives stripping and is not claimed, while a "Stop" with just the
    // program's group vanishes and is.
    for (const auto &event : after->keys) {
        bool added = false;
        if (before == nullptr || before->get(event) == nullptr) {
            added = true;
        } else if (earlier.addedEvents) {
            added = earlier.added(event);
        } else {
            added = stripped->get(event) == nullptr;
        }
        if (added) {
            next.addedEvents->push_back(event);
        }
    }
    return next;
}

// Walks events, then groups, then entries, and builds a new object, leaving `root` untouched.
// Order is kept at each level.
ClaudeSettingsObject ClaudeConfigPlan::strippedHooks(const ClaudeSettingsObject &root,
                                                     const ClaudeInstallFootprint &footprint)
{
    const auto *hooksValue = root.get("hooks");
    if (hooksValue == nullptr) {
        return {};
    }
    const auto *hooks = hooksValue->objectValue();
    if (hooks == nullptr) {
        unexpectedShape("hooks is not an object");
    }
    ClaudeSettingsObject stripped;
    for (const auto &[event, value] : hooks->pairs()) {
        const auto *groups = value->arrayValue();
        // A value that is not an array, or is an empty one, has no entries to take out and is
        // copied as it stands. An install fails on a non-array value later, in groupArray(), and
        // then just for an event it needs.
        if (groups == nullptr || groups->empty()) {
            stripped.set(event, *value);
            continue;
        }
        std::vector<ClaudeSettingsJSON> kept;
        for (const auto &group : *groups) {
            const auto *groupObject = group.objectValue();
            const auto *entriesValue = groupObject != nullptr ? groupObject->get("hooks") : nullptr;
            const auto *entries = entriesValue != nullptr ? entriesValue->arrayValue() : nullptr;
            // A group without an array of entries cannot hold one of the program's, so it is kept
            // whole.
            if (entries == nullptr || groupObject->isEmpty()) {
                kept.push_back(group);
                continue;
            }
            std::vector<ClaudeSettingsJSON> remaining;
            for (const auto &entry : *entries) {
                if (!isOwnEntry(entry)) {
                    remaining.push_back(entry);
                }
            }
            if (remaining.size() == entries->size()) {
                kept.push_back(group); // none of the program's: the user's, even if empty
                continue;
            }
            // Reached when at least one entry was taken out, so a group that is empty here held
            // nothing but the program's entries and is dropped.
            if (remaining.empty()) {
                continue;
            }
            // Working on a copy of the group keeps its other keys, such as the matcher, for the
            // user's remaining entries.
            ClaudeSettingsObject filtered = *groupObject;
            filtered.set("hooks", ClaudeSettingsJSON::array(std::move(remaining)));
            kept.push_back(ClaudeSettingsJSON::object(std::move(filtered)));
        }
        // If the single group of "Stop" was the program's, `kept` is empty: the event goes when
        // the footprint counts it as added, and otherwise stays as [].
        if (!kept.empty() || !footprint.added(event)) {
            stripped.set(event, ClaudeSettingsJSON::array(std::move(kept)));
        }
    }
    return stripped;
}

std::vector<ClaudeSettingsJSON> ClaudeConfigPlan::groupArray(const ClaudeSettingsObject &hooks,
                                                             std::string_view event)
{
    const auto *value = hooks.get(event);
    if (value == nullptr) {
        return {};
    }
    const auto *groups = value->arrayValue();
    if (groups == nullptr) {
        unexpectedShape("hooks." + std::string(event) + " is not an array");
    }
    return *groups;
}

ClaudeSettingsJSON ClaudeConfigPlan::hookGroup(const ClaudeHookInstallation &hook,
                                               std::string_view bridgePath)
{
    ClaudeSettingsObject entry;
    entry.set("type", ClaudeSettingsJSON::string("command"));
    entry.set("command", ClaudeSettingsJSON::string(bridgeCommand(bridgePath)));
    entry.set("timeout", ClaudeSettingsJSON::number("5"));
    ClaudeSettingsObject group;
    // The key is left out for hooks without a matcher rather than written as empty.
    if (hook.matcher) {
        group.set("matcher", ClaudeSettingsJSON::string(*hook.matcher));
    }
    group.set("hooks", ClaudeSettingsJSON::array({ClaudeSettingsJSON::object(std::move(entry))}));
    return ClaudeSettingsJSON::object(std::move(group));
}

ClaudeStatusLineCapture ClaudeConfigPlan::applyStatusLine(ClaudeSettingsObject &root,
                                                          const ClaudeIntegrationRequest &request,
                                                          std::vector<ClaudeConfigChange> &changes)
{
    // Edits the status line in place through pointers into `root`, so its other keys survive the
    // wrapping.
    if (auto *statusLineValue = root.get("statusLine")) {
        auto *statusLine = statusLineValue->objectValue();
        if (statusLine == nullptr) {
            unexpectedShape("statusLine is not an object");
        }
        auto *command = statusLine->get("command");
        if (command == nullptr || command->stringValue() == nullptr) {
            unexpectedShape("statusLine.command is not a string");
        }
        // Copied before the command is overwritten, because both the change text and the capture
        // need the old value.
        const std::string original = *command->stringValue();
        // A command that already names the wrapper is left alone. Capturing it as the original
        // would lose the user's real command and have the wrapper stand in for it.
        if (original.find(ClaudeStatusLineWrapper::fileName) != std::string::npos) {
            return ClaudeStatusLineCapture::alreadyWrapped();
        }
        *command = ClaudeSettingsJSON::string(wrapperCommand(request.wrapperPath));
        changes.push_back({ClaudeConfigChange::Kind::wrapStatusLine, "wraps " + original});
        return ClaudeStatusLineCapture::wrapped(original);
    }
    ClaudeSettingsObject statusLine;
    statusLine.set("type", ClaudeSettingsJSON::string("command"));
    statusLine.set("command", ClaudeSettingsJSON::string(wrapperCommand(request.wrapperPath)));
    root.set("statusLine", ClaudeSettingsJSON::object(std::move(statusLine)));
    changes.push_back(
        {ClaudeConfigChange::Kind::addStatusLine, "statusLine \u2192 Morvane wrapper"});
    return ClaudeStatusLineCapture::createdFresh();
}

// Works on copies, so `document` goes into the plan unchanged as the current side. The old entries
// must be stripped before new ones are appended; otherwise each repeated install would add another
// group per hook.
ClaudeConfigPlan ClaudeConfigPlan::install(const ClaudeSettingsJSON &document,
                                           const ClaudeIntegrationRequest &request,
                                           const ClaudeInstallFootprint &footprint)
{
    const auto *given = document.objectValue();
    if (given == nullptr) {
        unexpectedShape("settings root is not an object");
    }
    ClaudeSettingsObject root = *given;
    // A user's event that held only the program's groups keeps its place.
    ClaudeSettingsObject events = strippedHooks(root, footprint);
    std::vector<ClaudeConfigChange> changes;
    for (const auto &hook : hooks(request.coverage)) {
        // The user's groups come first and the program's is appended after them. An event that is
        // absent starts from an empty list.
        auto groups = groupArray(events, hook.event);
        groups.push_back(hookGroup(hook, request.bridgePath));
        events.set(hook.event, ClaudeSettingsJSON::array(std::move(groups)));
        std::string detail = hook.event;
        if (hook.matcher) {
            detail += " (" + *hook.matcher + ")";
        }
        // Listed for each hook even when the same entry was there before, so the length of the
        // list does not show whether the document changes.
        changes.push_back({ClaudeConfigChange::Kind::addHook, std::move(detail)});
    }
    root.set("hooks", ClaudeSettingsJSON::object(std::move(events)));
    auto capture = request.wrapsStatusLine ? applyStatusLine(root, request, changes)
                                           : ClaudeStatusLineCapture::notRequested();
    return {document, ClaudeSettingsJSON::object(std::move(root)), std::move(changes),
            std::move(capture)};
}

void ClaudeConfigPlan::restoreStatusLine(ClaudeSettingsObject &root,
                                         const ClaudeStatusLineOrigin &origin,
                                         std::vector<ClaudeConfigChange> &changes,
                                         const std::optional<std::string> &ownCommand)
{
    auto *statusLine = root.get("statusLine");
    // A status line that the user has since replaced no longer runs the wrapper and is not
    // touched.
    if (statusLine == nullptr || !runsWrapper(*statusLine, ownCommand)) {
        return;
    }
    switch (origin.tag()) {
    // Without knowing what stood there before, the wrapper stays, since any other value would be a
    // guess.
    case ClaudeStatusLineOrigin::Case::unknown:
        return;
    case ClaudeStatusLineOrigin::Case::absent:
        root.remove("statusLine");
        changes.push_back({ClaudeConfigChange::Kind::removeStatusLine, "statusLine removed"});
        return;
    case ClaudeStatusLineOrigin::Case::wrapped:
        // runsWrapper() has already established that this is an object. Just the command is
        // replaced; the other keys stay as they are now.
        statusLine->objectValue()->set("command", ClaudeSettingsJSON::string(origin.command()));
        changes.push_back(
            {ClaudeConfigChange::Kind::restoreStatusLine, "statusLine \u2192 " + origin.command()});
        return;
    }
}

ClaudeConfigPlan ClaudeConfigPlan::uninstall(const ClaudeSettingsJSON &document,
                                             const ClaudeStatusLineOrigin &statusLine,
                                             const ClaudeInstallFootprint &footprint)
{
    const auto *given = document.objectValue();
    if (given == nullptr) {
        unexpectedShape("settings root is not an object");
    }
    ClaudeSettingsObject root = *given;
    // Points into the given document, not the copy, so it still shows the old hooks after `root`
    // is changed.
    const auto *before = given->get("hooks");
    ClaudeSettingsObject stripped = strippedHooks(root, footprint);
    if (!stripped.isEmpty()) {
        root.set("hooks", ClaudeSettingsJSON::object(std::move(stripped)));
    } else if (before != nullptr) {
        // Not null here: strippedHooks() has already thrown if the hooks value was not an object.
        const auto *beforeObject = before->objectValue();
        // The user's own hooks object stays, empty, when the program did not add it.
        if (beforeObject->isEmpty() || (footprint.addedEvents && !footprint.addedHooksObject)) {
            root.set("hooks", ClaudeSettingsJSON::object({}));
        } else {
            root.remove("hooks");
        }
    }
    std::vector<ClaudeConfigChange> changes;
    const auto *after = root.get("hooks");
    // Presence is compared first, so the values are dereferenced when both exist. A document
    // without entries of the program's reports no hook change.
    const bool hooksChanged =
        (before == nullptr) != (after == nullptr) || (before != nullptr && !(*before == *after));
    if (hooksChanged) {
        changes.push_back({ClaudeConfigChange::Kind::removeHook, "Morvane hook entries"});
    }
    // Passing the recorded command limits the restoration to a status line that is exactly what
    // the program wrote; with none recorded, the script name decides.
    restoreStatusLine(root, statusLine, changes, footprint.statusLineCommand);
    return {document, ClaudeSettingsJSON::object(std::move(root)), std::move(changes),
            ClaudeStatusLineCapture::notRequested()};
}

} // namespace morvane
