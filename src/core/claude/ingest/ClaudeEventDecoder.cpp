/*
 * Turns raw hook and status line payloads into ClaudeEvent values. The batch decode walks the raw
 * events in order and hands each to the single decode, which parses the JSON, requires a session
 * id and chooses between the status line builder and the hook builder. For hooks, kindForHook
 * first names the kind, which decides the fields that are read. The outcome is an event, an
 * unknown hook or an undecodable payload, and only events use up a sequence number. Both builders
 * fill the payload first, then derive the dedupe key, then move the payload into the event.
 */
#include "core/claude/ingest/ClaudeEventDecoder.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "core/shared/Uuid.hpp"
#include "core/text/Text.hpp"

namespace morvane::ClaudeEventDecoder {
namespace {

using Kind = ClaudeEventKind;

// Limits handed to text::shortened: the first for prompts, the second for commands, tool output,
// errors and messages.
constexpr std::size_t promptLength = 200;
constexpr std::size_t textLength = 500;

std::optional<std::string> shortened(std::optional<std::string> text, std::size_t length)
{
    if (!text) {
        return text;
    }
    // The parameter named text does not get in the way: a name before :: is never looked up as a
    // variable, so this finds the namespace. Absent text has already returned, which keeps a
    // missing command apart from an empty one.
    return text::shortened(*text, length);
}

// The first alternative that gives a text.
template <typename... Alternatives>
std::optional<std::string> firstOf(std::optional<std::string> first, Alternatives... rest)
{
    // Ends the recursion at compile time, as a call with no arguments left would not compile. The
    // test is for presence only, so an empty string that is present wins over later alternatives.
    // All alternatives are computed before the call.
    if constexpr (sizeof...(rest) == 0) {
        return first;
    } else {
        return first ? std::move(first) : firstOf(std::move(rest)...);
    }
}

// The model comes either as an object with a display name or as a plain string. The object is
// tried first, and a missing display name falls through to the string.
std::optional<std::string> modelName(const ClaudeJSONObject &root)
{
    if (const auto model = root.object("model")) {
        if (auto name = model->string("display_name")) {
            return name;
        }
    }
    return root.string("model");
}

// Joined texts of a list stop growing past this many bytes; the label keeps far fewer.
constexpr std::size_t joinedLength = 4096;

// The non-empty text under the first of `keys` that holds one.
std::optional<std::string> firstText(const ClaudeJSONValue &object,
                                     std::initializer_list<const char *> keys)
{
    // The order of the keys is their priority. Empty strings are passed over, so a response with
    // an empty "stdout" and "boom" under "stderr" gives "boom".
    for (const char *key : keys) {
        const auto found = object.find(key);
        if (found != object.end() && found->is_string() &&
            !found->get_ref<const std::string &>().empty()) {
            return found->get<std::string>();
        }
    }
    return std::nullopt;
}

// The texts of a list joined by `separator`: plain strings and the "text" of content blocks.
std::optional<std::string> joinedTexts(const ClaudeJSONValue &list, std::string_view separator)
{
    std::string joined;
    for (const auto &item : list) {
        // Points at the item itself or at its "text" member, so both shapes share the checks below
        // without copying.
        const ClaudeJSONValue *text = &item;
        if (item.is_object()) {
            const auto found = item.find("text");
            if (found == item.end()) {
                continue;
            }
            text = &*found;
        }
        // The type test must come first, because get_ref throws when the value is not a string.
        if (!text->is_string() || text->get_ref<const std::string &>().empty()) {
            continue;
        }
        if (!joined.empty()) {
            joined += separator;
        }
        joined += text->get_ref<const std::string &>();
        // Tested after a whole item is added, so the result can pass the limit by the length of
        // the last item. The exact cut is left to the shortening of the label.
        if (joined.size() > joinedLength) {
            break;
        }
    }
    // Empty items were skipped, so an empty result means that no text was found, and the caller
    // can try its next source.
    if (joined.empty()) {
        return std::nullopt;
    }
    return joined;
}

// The line a person reads for a tool's structured response: what a command printed, the
// path of the file read or written, or the tool's own message or text. Absent when the
// response holds none of these; the row then shows its kind.
std::optional<std::string> humanLine(const ClaudeJSONValue &response, int depth = 0)
{
    if (response.is_string()) {
        return response.get<std::string>();
    }
    if (response.is_array()) {
        return joinedTexts(response, "\n");
    }
    // The depth bounds the recursion through nested "file" objects: the response is depth 0, and
    // an object at depth 3 is no longer read.
    if (!response.is_object() || depth > 2) {
        return std::nullopt;
    }
    // Comes before all other keys, so a command that printed to both streams shows only its
    // standard output.
    if (auto printed = firstText(response, {"stdout", "stderr"})) {
        return printed;
    }
    // A nested file object goes through the same rules, so
    // {"file":{"filePath":"/a/b","content":"x"}} gives "/a/b".
    if (const auto file = response.find("file"); file != response.end() && file->is_object()) {
        if (auto path = humanLine(*file, depth + 1)) {
            return path;
        }
    }
    // Path keys stand ahead of the text keys, so a response with both a path and the file's
    // content shows the path.
    if (auto line = firstText(response, {"filePath", "file_path", "notebook_path", "path",
                                         "message", "result", "output", "text", "content"})) {
        return line;
    }
    // firstText takes only strings, so a "content" that is a list gets here. Content blocks are
    // joined by line breaks, file names by commas.
    for (const char *key : {"content", "filenames"}) {
        const auto list = response.find(key);
        if (list != response.end() && list->is_array()) {
            // The key is compared as a string_view, because comparing two char pointers would
            // compare addresses and not text.
            if (auto joined =
                    joinedTexts(*list, key == std::string_view("content") ? "\n" : ", ")) {
                return joined;
            }
        }
    }
    return std::nullopt;
}

// What a tool returned. Claude Code sends it as "tool_response": a text, kept as it is, or
// an object of the tool's own shape, read for its human line (never shown as JSON);
// "tool_output" is read first for payloads that use that name.
std::optional<std::string> toolOutput(const ClaudeJSONObject &root)
{
    if (auto output = root.string("tool_output")) {
        return output;
    }
    if (auto response = root.string("tool_response")) {
        return response;
    }
    // Handles a response that string() did not give as text, such as an object or a list. The
    // pointer is used only while root is alive.
    if (const auto *response = root.value("tool_response"); response != nullptr) {
        return humanLine(*response);
    }
    return std::nullopt;
}

// Refines a finished tool call by the tool's name. A missing or unlisted name is still a success,
// so it stays toolSucceeded.
Kind postToolUseKind(const ClaudeJSONObject &root)
{
    const auto tool = root.string("tool_name");
    if (!tool) {
        return Kind::toolSucceeded;
    }
    if (*tool == "Read" || *tool == "NotebookRead") {
        return Kind::fileRead;
    }
    if (*tool == "Edit" || *tool == "MultiEdit" || *tool == "NotebookEdit") {
        return Kind::fileEdited;
    }
    if (*tool == "Write") {
        return Kind::fileWritten;
    }
    if (*tool == "Bash" || *tool == "BashOutput") {
        std::string command;
        if (const auto input = root.object("tool_input")) {
            // A missing command becomes an empty text, which matches no test runner and so counts
            // as commandRun. The whole command is examined here, not the shortened copy kept in
            // the payload.
            command = input->string("command").value_or("");
        }
        return looksLikeTestCommand(command) ? Kind::testsRan : Kind::commandRun;
    }
    return Kind::toolSucceeded;
}

// Builds the event in three steps: the tool fields shared by several kinds, the fields of this
// kind, then the event's own data. The second step may overwrite path from the first, so their
// order matters.
ClaudeEvent hookEvent(const ClaudeJSONObject &root, Kind kind, const std::string &hookName,
                      const ClaudeSessionID &session, const ClaudeRawEvent &raw,
                      std::int64_t sequence)
{
    ClaudeEventPayload payload;
    payload.toolName = root.string("tool_name");
    if (const auto input = root.object("tool_input")) {
        payload.path = firstOf(input->string("file_path"), input->string("path"),
                               input->string("notebook_path"));
        payload.command = shortened(input->string("command"), textLength);
    }

    // There is no default label, so a compiler can warn when a new kind is not handled here.
    switch (kind) {
    case Kind::sessionStarted:
        // Replaces any path taken from the tool input, even when "cwd" is absent.
        payload.path = root.string("cwd");
        payload.trigger = root.string("source");
        // Shows the model when it is named, else the start's source, which is also kept in
        // trigger.
        payload.label = firstOf(modelName(root), root.string("source")).value_or("");
        break;
    case Kind::sessionEnded:
        // Claude Code sends the end reason as "reason"; "end_reason" is still read first.
        payload.trigger =
            firstOf(root.string("end_reason"), root.string("reason")).value_or("other");
        break;
    case Kind::cwdChanged:
        payload.path = firstOf(root.string("new_cwd"), root.string("cwd"));
        // The new directory is the path, so the old one travels in the label.
        payload.label = root.string("old_cwd").value_or("");
        break;
    case Kind::promptSubmitted:
        payload.label = text::shortened(root.string("prompt").value_or(""), promptLength);
        break;
    case Kind::turnEnded:
        payload.label =
            text::shortened(root.string("last_assistant_message").value_or(""), textLength);
        break;
    case Kind::turnFailed:
        // Claude Code names the failure's category "error" and its text "error_details".
        payload.trigger = firstOf(root.string("error_type"), root.string("error"));
        payload.errorMessage = text::shortened(
            firstOf(root.string("error_message"), root.string("error_details")).value_or(""),
            textLength);
        break;
    case Kind::toolStarted:
    case Kind::toolSucceeded:
    case Kind::fileRead:
    case Kind::fileEdited:
    case Kind::fileWritten:
    case Kind::commandRun:
    case Kind::testsRan:
        // The label is set to an empty text when the payload holds no output that can be read.
        payload.label = text::shortened(toolOutput(root).value_or(""), textLength);
        break;
    case Kind::toolFailed:
        payload.errorMessage = text::shortened(
            firstOf(root.string("tool_error"), root.string("error")).value_or(""), textLength);
        // The error text has its own field, so the label is free to hold the tool's name.
        payload.label = root.string("tool_name").value_or("");
        break;
    case Kind::taskCreated:
    case Kind::taskUpdated:
    case Kind::taskCompleted: {
        // Task fields may sit in a "task" object or directly at the top level; falling back to
        // root lets the same reads serve both.
        const auto task = root.object("task").value_or(root);
        payload.taskID = firstOf(task.string("task_id"), task.string("taskId"), task.string("id"));
        // Claude Code sends a task's title as "task_subject" and its text as "task_description".
        payload.label = firstOf(task.string("description"), task.string("title"),
                                task.string("task_subject"), task.string("task_description"))
                            .value_or("");
        // A word that taskStatus does not know leaves the status absent, so the event proposes
        // none.
        payload.taskStatus = taskStatus(task.string("status"));
        // An output file wins; otherwise the path already read from the tool input is moved
        // through firstOf and put back.
        payload.path = firstOf(task.string("output_file_path"), std::move(payload.path));
        // A task has no failure of its own here, so errorMessage carries what blocks it.
        payload.errorMessage = task.string("blocker");
        break;
    }
    case Kind::instructionsLoaded:
        payload.path = root.string("file_path");
        payload.trigger = root.string("load_reason");
        if (const auto content = root.string("content")) {
            // Only the size in bytes is kept, not the content. Text outside ASCII counts more
            // bytes than characters, and a missing content leaves the count unset.
            payload.instructionByteCount() = static_cast<std::int64_t>(content->size());
        }
        break;
    case Kind::compactStarted:
    case Kind::compactFinished:
        payload.trigger = root.string("trigger").value_or("auto");
        payload.preCompactTokens() = root.intValue("pre_tokens");
        payload.durationMs = root.intValue("duration_ms");
        // The summary is read only for the finished event; for the start, the label is left as it
        // was.
        if (kind == Kind::compactFinished) {
            payload.label =
                text::shortened(root.string("compact_summary").value_or(""), textLength);
        }
        break;
    case Kind::subagentStarted:
    case Kind::subagentFinished:
        payload.label = root.string("agent_type").value_or("");
        break;
    case Kind::notification:
        payload.trigger = root.string("notification_type");
        payload.label = text::shortened(root.string("message").value_or(""), textLength);
        break;
    case Kind::permissionRequested:
        payload.label = root.string("tool_name").value_or("");
        break;
    case Kind::contextSampled:
    case Kind::cacheMissed:
    case Kind::clipKept:
    case Kind::apiError:
        break; // no hook makes these
    }

    ClaudeEvent event;
    // Each decode gives a new id, so the same payload decoded twice yields two ids; the dedupe key
    // is what can show that they match.
    event.id = Uuid::generate();
    event.sessionID = session;
    event.promptID = root.string("prompt_id");
    event.sequence = sequence;
    // The time is when the raw event was received, not one read from the payload.
    event.occurredAt = raw.receivedAt;
    event.kind = kind;
    event.origin = ClaudeEventOrigin::hook(hookName);
    event.agentID = root.string("agent_id");
    event.agentType = root.string("agent_type");
    // With a tool use id, the key is built without time or payload, so a repeat received later
    // gives the same inputs. The kind is included, which lets the start and the end of one call be
    // told apart.
    if (const auto toolUseID = root.string("tool_use_id")) {
        event.dedupeKey = ClaudeEvent::makeToolUseDedupeKey(session, kind, *toolUseID);
    } else {
        // Reads the payload, so it must run before the move below empties it.
        event.dedupeKey = ClaudeEvent::makeDedupeKey(session, kind, event.occurredAt, payload);
    }
    event.payload = std::move(payload);
    return event;
}

ClaudeEvent statusLineEvent(const ClaudeJSONObject &root, const ClaudeSessionID &session,
                            const ClaudeRawEvent &raw, std::int64_t sequence)
{
    ClaudeEventPayload payload;
    payload.label = modelName(root).value_or("");
    payload.path = root.string("cwd");
    // Set before the window is looked for, so a sample always carries a total, 0 when none was
    // sent. The other counts stay absent when missing.
    payload.totalInputTokens() = 0;
    if (const auto window = root.object("context_window")) {
        // A size of 0 or less is ignored and leaves contextWindowSize unset.
        if (const auto size = window->intValue("context_window_size"); size && *size >= 1) {
            payload.contextWindowSize() = size;
        }
        payload.totalInputTokens() = window->intValue("total_input_tokens").value_or(0);
        payload.outputTokens = window->intValue("total_output_tokens");
        if (const auto usage = window->object("current_usage")) {
            payload.cacheReadTokens = usage->intValue("cache_read_input_tokens");
            payload.cacheCreationTokens = usage->intValue("cache_creation_input_tokens");
        }
    }
    if (const auto cost = root.object("cost")) {
        payload.costUSD = cost->doubleValue("total_cost_usd");
    }

    ClaudeEvent event;
    event.id = Uuid::generate();
    event.sessionID = session;
    event.promptID = root.string("prompt_id");
    event.sequence = sequence;
    event.occurredAt = raw.receivedAt;
    event.kind = Kind::contextSampled;
    event.origin = ClaudeEventOrigin::statusLine();
    // Status lines have no tool use id here, so the key rests on time and payload and must be made
    // before the payload is moved.
    event.dedupeKey = ClaudeEvent::makeDedupeKey(session, event.kind, event.occurredAt, payload);
    event.payload = std::move(payload);
    return event;
}

} // namespace

Decoded decode(std::span<const ClaudeRawEvent> rawEvents, std::int64_t startingAt)
{
    Decoded decoded;
    decoded.nextSequence = startingAt;
    decoded.events.reserve(rawEvents.size());
    for (const auto &raw : rawEvents) {
        // The sequence number is offered but used up only if an event comes back. Starting at 10,
        // an event, an unknown hook and another event give numbers 10 and 11, and nextSequence
        // ends at 12.
        auto outcome = decode(raw, decoded.nextSequence);
        if (auto *event = std::get_if<ClaudeEvent>(&outcome)) {
            decoded.events.push_back(std::move(*event));
            ++decoded.nextSequence;
        } else if (const auto *unknown = std::get_if<UnknownHook>(&outcome)) {
            ++decoded.unknownHookCounts[unknown->name];
        } else {
            ++decoded.undecodableCount;
        }
    }
    return decoded;
}

Outcome decode(const ClaudeRawEvent &raw, std::int64_t sequence)
{
    const auto root = ClaudeJSONObject::parse(raw.payloadJSON);
    if (!root) {
        return Undecodable{};
    }
    // Both spellings of the key are accepted. Without a non-empty id the event could not be tied
    // to a session, so the payload is given up.
    auto sessionText = firstOf(root->string("session_id"), root->string("sessionId"));
    if (!sessionText || sessionText->empty()) {
        return Undecodable{};
    }
    const ClaudeSessionID session{std::move(*sessionText)};
    const auto hookName = root->string("hook_event_name");

    // The channel decides before the hook name is looked at, so a status line payload becomes a
    // sample even if it names a hook.
    if (raw.channel == ClaudeRawEvent::Channel::statusLine) {
        return statusLineEvent(*root, session, raw, sequence);
    }
    if (hookName) {
        // An empty name is rejected at once; it neither counts as an unknown hook nor falls back
        // to the context window test below.
        if (hookName->empty()) {
            return Undecodable{};
        }
        const auto kind = kindForHook(*hookName, *root);
        if (!kind) {
            return UnknownHook{*hookName};
        }
        return hookEvent(*root, *kind, *hookName, session, raw, sequence);
    }
    // A payload from another channel without a hook name is still taken as a status line if it has
    // a "context_window" object.
    if (root->object("context_window")) {
        return statusLineEvent(*root, session, raw, sequence);
    }
    return Undecodable{};
}

std::optional<ClaudeEventKind> kindForHook(std::string_view hookName, const ClaudeJSONObject &root)
{
    // Names must match exactly, including case. PostToolUse is missing from the table because its
    // kind depends on the tool and is worked out below.
    static constexpr auto kinds = std::to_array<std::pair<std::string_view, Kind>>({
        {"SessionStart", Kind::sessionStarted},
        {"SessionEnd", Kind::sessionEnded},
        {"CwdChanged", Kind::cwdChanged},
        {"UserPromptSubmit", Kind::promptSubmitted},
        {"Stop", Kind::turnEnded},
        {"StopFailure", Kind::turnFailed},
        {"PreToolUse", Kind::toolStarted},
        {"PostToolUseFailure", Kind::toolFailed},
        {"SubagentStart", Kind::subagentStarted},
        {"SubagentStop", Kind::subagentFinished},
        {"TaskCreated", Kind::taskCreated},
        {"TaskUpdated", Kind::taskUpdated},
        {"TaskUpdate", Kind::taskUpdated},
        {"TaskCompleted", Kind::taskCompleted},
        {"InstructionsLoaded", Kind::instructionsLoaded},
        {"PreCompact", Kind::compactStarted},
        {"PostCompact", Kind::compactFinished},
        {"Notification", Kind::notification},
        {"PermissionRequest", Kind::permissionRequested},
    });
    if (hookName == "PostToolUse") {
        return postToolUseKind(root);
    }
    for (const auto &[name, kind] : kinds) {
        if (name == hookName) {
            return kind;
        }
    }
    return std::nullopt;
}

// Looks for a runner anywhere in the lowercased command, so "cd app && NPM test" counts. A
// runner's name inside a longer word matches too.
bool looksLikeTestCommand(std::string_view command)
{
    static constexpr auto testRunners = std::to_array<std::string_view>({
        "npm test",
        "npm run test",
        "pnpm test",
        "pnpm run test",
        "yarn test",
        "swift test",
        "cargo test",
        "go test",
        "pytest",
        "jest",
        "vitest",
        "rspec",
        "phpunit",
        "gradle test",
        "mvn test",
    });
    const auto lowered = text::lowercased(command);
    // This tool also builds, so its name is not enough: "xcodebuild -scheme App test" counts,
    // while "xcodebuild build" does not. The list of runners is not consulted for it.
    if (lowered.find("xcodebuild") != std::string::npos) {
        return lowered.find(" test") != std::string::npos;
    }
    return std::any_of(testRunners.begin(), testRunners.end(), [&](std::string_view runner) {
        return lowered.find(runner) != std::string::npos;
    });
}

// Maps the various words for a status to the enum, and gives nothing for a word it does not know.
// No word maps to inferred. The result keeps no reference to the text passed in.
std::optional<ClaudeTaskStatus> taskStatus(std::optional<std::string_view> words)
{
    if (!words) {
        return std::nullopt;
    }
    auto word = text::lowercased(*words);
    // Lets one spelling cover both forms: "In-Progress" becomes "in_progress" and is found. Spaces
    // are not changed, so "in progress" is not.
    std::replace(word.begin(), word.end(), '-', '_');
    static constexpr auto statuses = std::to_array<std::pair<std::string_view, ClaudeTaskStatus>>({
        {"pending", ClaudeTaskStatus::pending},
        {"todo", ClaudeTaskStatus::pending},
        {"queued", ClaudeTaskStatus::pending},
        {"in_progress", ClaudeTaskStatus::inProgress},
        {"inprogress", ClaudeTaskStatus::inProgress},
        {"active", ClaudeTaskStatus::inProgress},
        {"running", ClaudeTaskStatus::inProgress},
        {"blocked", ClaudeTaskStatus::blocked},
        {"waiting", ClaudeTaskStatus::blocked},
        {"completed", ClaudeTaskStatus::completed},
        {"complete", ClaudeTaskStatus::completed},
        {"done", ClaudeTaskStatus::completed},
        {"abandoned", ClaudeTaskStatus::abandoned},
        {"cancelled", ClaudeTaskStatus::abandoned},
        {"canceled", ClaudeTaskStatus::abandoned},
    });
    for (const auto &[name, status] : statuses) {
        if (name == word) {
            return status;
        }
    }
    return std::nullopt;
}

} // namespace morvane::ClaudeEventDecoder
