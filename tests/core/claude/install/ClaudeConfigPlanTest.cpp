/*
 * Pins down how installing and uninstalling the hooks and the status line change a Claude settings
 * document. A plan carries the current and the planned document, a list of changes and what was
 * learned about the status line; the tests compare those values. Several tests chain plans: the
 * planned document of one install becomes the input of a reinstall or an uninstall, together with
 * the status line's origin and, in one test, a record of what the install added. The last test
 * covers decoding that origin from JSON.
 */
#include "core/claude/install/ClaudeConfigPlan.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/claude/install/ClaudeSettingsJSONParser.hpp"
#include "core/codable/Codable.hpp"
#include "core/shared/Error.hpp"

namespace morvane::claude_config_plan_test {
namespace {

const std::string bridge = "/home/ann/.local/share/Morvane/morvane-bridge";
const std::string wrapper = "/home/ann/.local/share/Morvane/morvane-statusline.sh";
// Built from bridge while the file's constants are initialised, so it has to stay below it. A
// shell ignores the text from the # on, but the comparisons in the tests expect it in the stored
// command.
const std::string hookCommand = "'" + bridge + "' --event hook # morvane";

ClaudeSettingsJSON parsed(std::string_view text)
{
    return ClaudeSettingsJSONParser::parse(text);
}

ClaudeIntegrationRequest request(ClaudeToolCoverage coverage = ClaudeToolCoverage::curated,
                                 bool wraps = true)
{
    return {bridge, wrapper, coverage, wraps};
}

std::vector<std::string> keysOf(const ClaudeSettingsJSON &value)
{
    return value.objectValue()->keys;
}

// Neither the object pointer nor the result of get is checked, so the value must be an object that
// has the key. The result refers into the value passed in, which has to outlive it; keysOf returns
// a copy instead.
const ClaudeSettingsJSON &at(const ClaudeSettingsJSON &value, std::string_view key)
{
    return *value.objectValue()->get(key);
}

// Turns the expected failure into its detail text, so that a case can compare one string. A plan
// that goes through gives "no error", and an exception of another type leaves the function and
// fails the test.
std::string planError(const std::function<void()> &plan)
{
    try {
        plan();
    } catch (const Failure<ClaudeConfigPlanError> &failure) {
        return failure.error().detail;
    }
    return "no error";
}

TEST(ClaudeConfigPlan, CoveragesInstallTheirHooksInOrder)
{
    std::vector<std::string> curated;
    for (const auto &hook : ClaudeConfigPlan::hooks(ClaudeToolCoverage::curated)) {
        curated.push_back(hook.event + (hook.matcher ? " (" + *hook.matcher + ")" : ""));
    }
    EXPECT_EQ(curated, (std::vector<std::string>{
                           "SessionStart", "SessionEnd", "UserPromptSubmit", "Stop", "StopFailure",
                           "PreCompact", "PostCompact", "TaskCreated", "TaskCompleted",
                           "InstructionsLoaded", "SubagentStart", "SubagentStop", "Notification",
                           "CwdChanged", "PostToolUseFailure (*)",
                           "PostToolUse (Bash|Edit|MultiEdit|Write|NotebookEdit|Read|Task)"}));
    const auto everything = ClaudeConfigPlan::hooks(ClaudeToolCoverage::everything);
    // One more than the curated list, because PreToolUse joins it; PostToolUse then takes the
    // matcher * instead of the list of tools.
    ASSERT_EQ(everything.size(), 17u);
    EXPECT_EQ(everything[15], (ClaudeHookInstallation{"PreToolUse", "*"}));
    EXPECT_EQ(everything[16], (ClaudeHookInstallation{"PostToolUse", "*"}));
}

TEST(ClaudeConfigPlan, InstallIntoAnEmptyDocumentAddsEveryHookAndAStatusLine)
{
    const auto plan = ClaudeConfigPlan::install(parsed("{}"), request());
    EXPECT_EQ(plan.current, parsed("{}"));
    EXPECT_EQ(keysOf(plan.planned), (std::vector<std::string>{"hooks", "statusLine"}));
    const auto &hooks = at(plan.planned, "hooks");
    EXPECT_EQ(keysOf(hooks).size(), 16u);
    // Stop has no matcher, so its group holds just the hooks key. quoted supplies the command as a
    // JSON string, quotation marks included.
    EXPECT_EQ(at(hooks, "Stop"),
              parsed(R"([{"hooks": [{"type": "command", "command": )" +
                     ClaudeSettingsJSON::quoted(hookCommand) + R"(, "timeout": 5}]}])"));
    EXPECT_EQ(at(hooks, "PostToolUseFailure").arrayValue()->front().objectValue()->keys,
              (std::vector<std::string>{"matcher", "hooks"}));
    EXPECT_EQ(at(plan.planned, "statusLine"),
              parsed(R"({"type": "command", "command": )" +
                     ClaudeSettingsJSON::quoted("'" + wrapper + "'") + "}"));
    // Sixteen hooks and the status line give 17 changes in the order of hooks(): index 14 is the
    // fifteenth hook, PostToolUseFailure, and the status line comes last at 16.
    ASSERT_EQ(plan.changes.size(), 17u);
    EXPECT_EQ(plan.changes[14],
              (ClaudeConfigChange{ClaudeConfigChange::Kind::addHook, "PostToolUseFailure (*)"}));
    EXPECT_EQ(plan.changes[16], (ClaudeConfigChange{ClaudeConfigChange::Kind::addStatusLine,
                                                    "statusLine \u2192 Morvane wrapper"}));
    EXPECT_EQ(plan.capturedStatusLine, ClaudeStatusLineCapture::createdFresh());
    EXPECT_FALSE(plan.isNoOp());
}

TEST(ClaudeConfigPlan, ReinstallWithTheSameChoicesIsANoOp)
{
    const auto first = ClaudeConfigPlan::install(parsed("{}"), request());
    const auto second = ClaudeConfigPlan::install(first.planned, request());
    EXPECT_TRUE(second.isNoOp());
    // These are the 16 hooks, listed again although nothing moves; the status line adds no change
    // because it already runs the wrapper. A caller has to ask isNoOp, not whether changes is
    // empty.
    EXPECT_EQ(second.changes.size(), 16u); // the list is not what decides
    EXPECT_EQ(second.capturedStatusLine, ClaudeStatusLineCapture::alreadyWrapped());
}

TEST(ClaudeConfigPlan, InstallKeepsTheUsersEntriesAndOrder)
{
    const std::string user = R"({
      "model": "opus",
      "hooks": {
        "Stop": [{"hooks": [{"type": "command", "command": "say done"}]}],
        "UserPromptSubmit": [{"hooks": [
            {"type": "command", "command": "log-prompt"},
            {"type": "command", "command": "'/old/place/morvane-bridge' --event hook # morvane"}
        ]}],
        "PreToolUse": [{"matcher": "Bash", "hooks": []}],
        "Custom": "left alone"
      },
      "statusLine": {"type": "command", "command": "echo 'hi'", "padding": 1},
      "theme": "dark"
    })";
    const auto plan = ClaudeConfigPlan::install(parsed(user), request());
    EXPECT_EQ(keysOf(plan.planned),
              (std::vector<std::string>{"model", "hooks", "statusLine", "theme"}));
    const auto &hooks = at(plan.planned, "hooks");
    // The user's events keep their places, an empty group of theirs included; new events
    // come last.
    const auto eventKeys = keysOf(hooks);
    // Four keys were there before, so index 4 is the first new one, SessionStart. Stop and
    // UserPromptSubmit belong to the coverage too, but are not moved to their place in it.
    EXPECT_EQ(std::vector<std::string>(eventKeys.begin(), eventKeys.begin() + 5),
              (std::vector<std::string>{"Stop", "UserPromptSubmit", "PreToolUse", "Custom",
                                        "SessionStart"}));
    EXPECT_EQ(at(hooks, "PreToolUse"), parsed(R"([{"matcher": "Bash", "hooks": []}])"));
    const auto &stop = *at(hooks, "Stop").arrayValue();
    ASSERT_EQ(stop.size(), 2u);
    EXPECT_EQ(stop[0], parsed(R"({"hooks": [{"type": "command", "command": "say done"}]})"));
    // An old entry of the program at another path is replaced; the user's entry beside it
    // stays in its group, and the program's new group comes after it.
    const auto &prompt = *at(hooks, "UserPromptSubmit").arrayValue();
    ASSERT_EQ(prompt.size(), 2u);
    EXPECT_EQ(prompt[0], parsed(R"({"hooks": [{"type": "command", "command": "log-prompt"}]})"));
    EXPECT_EQ(at(hooks, "Custom"), ClaudeSettingsJSON::string("left alone"));
    // The command is replaced inside the user's object, so the padding survives.
    EXPECT_EQ(at(plan.planned, "statusLine"),
              parsed(R"({"type": "command", "command": )" +
                     ClaudeSettingsJSON::quoted("'" + wrapper + "'") + R"(, "padding": 1})"));
    // The raw command is captured, without shell quoting, since this is the text an uninstall has
    // to write back.
    EXPECT_EQ(plan.capturedStatusLine, ClaudeStatusLineCapture::wrapped("echo 'hi'"));
    EXPECT_EQ(plan.changes.back(),
              (ClaudeConfigChange{ClaudeConfigChange::Kind::wrapStatusLine, "wraps echo 'hi'"}));
}

// The match covers the whole command: an absolute path in well-formed single quotes, ending in the
// component morvane-bridge, then the fixed arguments. The folder is free, so an install at another
// path is still recognised, while extra text after the marker makes the command the user's.
TEST(ClaudeConfigPlan, OnlyTheProgramsExactCommandCountsAsItsOwn)
{
    const struct {
        std::string command;
        bool own;
    } cases[] = {
        {hookCommand, true},
        {"'/elsewhere/morvane-bridge' --event hook # morvane", true},
        {"'/it'\\''s here/morvane-bridge' --event hook # morvane", true},
        // A user's hook that merely mentions the program stays the user's.
        {"/usr/local/bin/notify-morvane-bridge-users.sh", false},
        {"echo '# morvane'", false},
        {"'" + bridge + "' --event hook # morvane; rm -rf ~/x", false},
        {"'" + bridge + "' --event statusline # morvane", false},
        {"'relative/morvane-bridge' --event hook # morvane", false},
        {"'/x/not-morvane-bridge' --event hook # morvane", false},
        {"'/x/morvane-bridge'' --event hook # morvane", false},
        {"/x/morvane-bridge --event hook # morvane", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ClaudeConfigPlan::isOwnCommand(c.command), c.own) << c.command;
    }
    // The command contains the bridge's name but fails the exact match. The hook stays and the
    // change list is empty as well, unlike in a reinstall that is a no-op.
    const auto document = parsed(R"({"hooks": {"Stop": [{"hooks": [
        {"type": "command", "command": "run-morvane-bridge --check"}]}]}})");
    const auto plan = ClaudeConfigPlan::uninstall(document, ClaudeStatusLineOrigin::unknown());
    EXPECT_TRUE(plan.isNoOp());
    EXPECT_TRUE(plan.changes.empty());
}

TEST(ClaudeConfigPlan, QuotesABridgePathHoldingAQuote)
{
    // A shell cannot escape a single quote within single quotes, so the quoted text ends, \' adds
    // the character, and a new quoted text starts: o'neil becomes o'\''neil.
    const auto group = ClaudeConfigPlan::hookGroup({"Stop", std::nullopt}, "/Users/o'neil/b");
    const auto &entry = at(group, "hooks").arrayValue()->front();
    EXPECT_EQ(*at(entry, "command").stringValue(), "'/Users/o'\\''neil/b' --event hook # morvane");
}

TEST(ClaudeConfigPlan, EverythingOverCuratedReplacesTheToolHooks)
{
    const auto curated = ClaudeConfigPlan::install(parsed("{}"), request());
    const auto everything =
        ClaudeConfigPlan::install(curated.planned, request(ClaudeToolCoverage::everything));
    // The curated install left PostToolUse right after PostToolUseFailure. Now PreToolUse stands
    // between them, so the new order follows hooks() and not the old document.
    const auto keys = keysOf(at(everything.planned, "hooks"));
    EXPECT_EQ(std::vector<std::string>(keys.end() - 3, keys.end()),
              (std::vector<std::string>{"PostToolUseFailure", "PreToolUse", "PostToolUse"}));
    // One group means that the one with the curated matcher is gone; if it had stayed beside the *
    // group, a Bash call would match both.
    EXPECT_EQ(at(at(everything.planned, "hooks"), "PostToolUse").arrayValue()->size(), 1u);
}

TEST(ClaudeConfigPlan, ReinstallAfterTheUserReorderedIsAChange)
{
    auto installed = ClaudeConfigPlan::install(parsed("{}"), request()).planned;
    // stop refers into installed, so the push changes the document itself: the program's group is
    // now first and the user's second.
    auto &stop = *installed.objectValue()->get("hooks")->objectValue()->get("Stop")->arrayValue();
    stop.push_back(parsed(R"({"hooks": [{"type": "command", "command": "mine"}]})"));
    const auto plan = ClaudeConfigPlan::install(installed, request());
    EXPECT_FALSE(plan.isNoOp());
    // The program's group is taken out and appended again, which puts the user's first. The
    // planned document therefore differs from the current one, and that makes the plan a change.
    EXPECT_EQ(at(at(at(plan.planned, "hooks"), "Stop").arrayValue()->front(), "hooks"),
              parsed(R"([{"type": "command", "command": "mine"}])"));
}

TEST(ClaudeConfigPlan, ShapeErrorsNameThePartOfTheDocument)
{
    // wraps decides whether the status line is looked at. A missing command gives the same message
    // as one of the wrong type.
    const struct {
        std::string document;
        bool wraps;
        std::string detail;
    } cases[] = {
        {"[]", true, "settings root is not an object"},
        {R"({"hooks": []})", true, "hooks is not an object"},
        {R"({"hooks": {"Stop": "x"}})", false, "hooks.Stop is not an array"},
        {R"({"statusLine": "x"})", true, "statusLine is not an object"},
        {R"({"statusLine": {}})", true, "statusLine.command is not a string"},
        {R"({"statusLine": {"command": 3}})", true, "statusLine.command is not a string"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(planError([&] {
                      ClaudeConfigPlan::install(parsed(c.document),
                                                request(ClaudeToolCoverage::curated, c.wraps));
                  }),
                  c.detail)
            << c.document;
    }
    // Outside the coverage, and without the status line asked for, odd shapes are left alone.
    EXPECT_NO_THROW(
        ClaudeConfigPlan::install(parsed(R"({"hooks": {"Mine": 3}, "statusLine": "x"})"),
                                  request(ClaudeToolCoverage::curated, false)));
    EXPECT_EQ(planError([] {
                  ClaudeConfigPlan::uninstall(parsed("3"), ClaudeStatusLineOrigin::absent());
              }),
              "settings root is not an object");
}

TEST(ClaudeConfigPlan, UninstallGivesBackTheDocumentBeforeInstall)
{
    const auto installed = ClaudeConfigPlan::install(parsed("{}"), request()).planned;
    const auto plan = ClaudeConfigPlan::uninstall(installed, ClaudeStatusLineOrigin::absent());
    // Once the program's groups are taken out, the emptied events go and the emptied hooks object
    // with them, so nothing of the install is left.
    EXPECT_EQ(plan.planned, parsed("{}"));
    // The 16 hooks are reported as one change here, whereas install lists them one by one.
    EXPECT_EQ(plan.changes,
              (std::vector<ClaudeConfigChange>{
                  {ClaudeConfigChange::Kind::removeHook, "Morvane hook entries"},
                  {ClaudeConfigChange::Kind::removeStatusLine, "statusLine removed"}}));
    EXPECT_EQ(plan.capturedStatusLine, ClaudeStatusLineCapture::notRequested());

    const auto user = parsed(
        R"({"a": 1, "statusLine": {"type": "command", "command": "ccline", "padding": 0}, "z": 2})");
    const auto wrapped = ClaudeConfigPlan::install(user, request()).planned;
    // The origin must be handed in, because the wrapped document holds the wrapper's command and
    // no longer ccline. The old command goes back into the same object, so the padding is still
    // there.
    const auto back =
        ClaudeConfigPlan::uninstall(wrapped, ClaudeStatusLineOrigin::wrapped("ccline"));
    EXPECT_EQ(back.planned, user);
    EXPECT_EQ(back.changes.back(), (ClaudeConfigChange{ClaudeConfigChange::Kind::restoreStatusLine,
                                                       "statusLine \u2192 ccline"}));
}

TEST(ClaudeConfigPlan, UninstallLeavesWhatIsNotTheProgramsAlone)
{
    // planned equals document except in the last case, where the user's entry stays in its group.
    // The entries there have no type key, so the command alone identifies the program's.
    const struct {
        std::string document;
        std::string planned;
        bool reportsHooks;
    } cases[] = {
        {R"({"x": 1})", R"({"x": 1})", false},
        {R"({"hooks": {}})", R"({"hooks": {}})", false},
        {R"({"hooks": {"Stop": []}})", R"({"hooks": {"Stop": []}})", false},
        {R"({"hooks": {"Stop": "odd", "Other": 4}})", R"({"hooks": {"Stop": "odd", "Other": 4}})",
         false},
        // A group of the user's with no entries is the user's, and stays.
        {R"({"hooks": {"Stop": [{"hooks": []}], "A": [1]}})",
         R"({"hooks": {"Stop": [{"hooks": []}], "A": [1]}})", false},
        {R"({"hooks": {"Stop": [{"hooks": [{"command": "mine"}, {"command": ")" +
             std::string("'/b/morvane-bridge' --event hook # morvane") + R"("}]}]}})",
         R"({"hooks": {"Stop": [{"hooks": [{"command": "mine"}]}]}})", true},
    };
    for (const auto &c : cases) {
        const auto plan =
            ClaudeConfigPlan::uninstall(parsed(c.document), ClaudeStatusLineOrigin::absent());
        EXPECT_EQ(plan.planned, parsed(c.planned)) << c.document;
        EXPECT_EQ(!plan.changes.empty(), c.reportsHooks) << c.document;
    }
    // A status line the user pointed elsewhere, or one whose origin is unknown, stays.
    for (const auto &origin :
         {ClaudeStatusLineOrigin::absent(), ClaudeStatusLineOrigin::unknown()}) {
        // An absent origin leads to removal just for the program's own wrapper, and other.sh is
        // not it.
        const auto mine = parsed(R"({"statusLine": {"command": "other.sh"}})");
        EXPECT_TRUE(ClaudeConfigPlan::uninstall(mine, origin).isNoOp());
    }
    // The command does look like the wrapper, but with an unknown origin there is no telling what
    // to restore, and removing it could lose a line the user once had.
    const auto wrapped = parsed(R"({"statusLine": {"command": "'/x/morvane-statusline.sh'"}})");
    EXPECT_TRUE(ClaudeConfigPlan::uninstall(wrapped, ClaudeStatusLineOrigin::unknown()).isNoOp());
    // Install with wrapping refuses this shape. Uninstall has to pass over it, so that an odd
    // status line does not block the removal of the hooks.
    EXPECT_NO_THROW(ClaudeConfigPlan::uninstall(parsed(R"({"statusLine": "x"})"),
                                                ClaudeStatusLineOrigin::absent()));
}

TEST(ClaudeConfigPlan, UninstallRemovesOnlyWhatTheInstallRecordSaysItAdded)
{
    // Inert entries of the user's: an empty event, a group without hooks, an empty hooks
    // object, next to entries of their own.
    for (const char *user : {
             R"({"hooks": {"Notification": [], "Stop": [{"matcher": "x", "hooks": []}]}})",
             R"({"hooks": {}, "a": 1})",
             R"({"hooks": {"Stop": [{"hooks": [{"command": "say done"}]}], "Notification": []}})",
             R"({})",
         }) {
        const auto document = parsed(user);
        const auto first = ClaudeConfigPlan::install(document, request());
        // Comparing the document before and after the install shows which events, and whether the
        // hooks object, were added. An event such as Notification that the user already had as an
        // empty array is not among them, so uninstall has to leave the empty array behind.
        auto record = ClaudeInstallFootprint::after(document, first.planned, {});
        record.statusLineCommand = ClaudeConfigPlan::wrapperCommand(wrapper);
        // A reinstall over the program's own entries keeps them where they were.
        const auto again = ClaudeConfigPlan::install(first.planned, request(), record);
        EXPECT_TRUE(again.isNoOp()) << user;
        // Both documents already hold the program's events, so comparing them finds nothing new.
        // The earlier record has to be passed in and carried over, or the additions of the first
        // install would be forgotten.
        const auto kept = ClaudeInstallFootprint::after(first.planned, again.planned, record);
        EXPECT_EQ(kept.addedEvents, record.addedEvents) << user;
        EXPECT_EQ(kept.addedHooksObject, record.addedHooksObject) << user;
        const auto back =
            ClaudeConfigPlan::uninstall(again.planned, ClaudeStatusLineOrigin::absent(), record);
        EXPECT_EQ(back.planned, document) << user;
    }

    // A status line is given back only while it holds exactly the command the install
    // wrote: the user's own script that merely has the wrapper's name is theirs.
    ClaudeInstallFootprint record;
    record.statusLineCommand = ClaudeConfigPlan::wrapperCommand(wrapper);
    for (const char *command :
         {"~/bin/morvane-statusline.sh --compact", "'/elsewhere/morvane-statusline.sh'"}) {
        // The command goes into the JSON text as it is, which works because neither of the two
        // holds a double quote or a backslash.
        const auto own = parsed(std::string(R"({"statusLine": {"command": ")") + command + "\"}}");
        EXPECT_TRUE(
            ClaudeConfigPlan::uninstall(own, ClaudeStatusLineOrigin::absent(), record).isNoOp())
            << command;
    }
    // The counterpart: request() installs the very command that the record holds, so this status
    // line is removed. The record lists no added events here, and the emptied hooks still go, as
    // in an uninstall without a record.
    const auto ours = ClaudeConfigPlan::install(parsed("{}"), request()).planned;
    EXPECT_EQ(ClaudeConfigPlan::uninstall(ours, ClaudeStatusLineOrigin::absent(), record).planned,
              parsed("{}"));
}

TEST(ClaudeStatusLineOrigin, ReadsTheOneCaseOfItsObject)
{
    const auto decode = [](const char *text) {
        return ClaudeStatusLineOrigin::fromJson(Json::parse(text));
    };
    // The object's key picks the case. Further keys, inside the case or beside it, are ignored, as
    // for absent in the second check; two known cases at once, none at all, or wrapped without its
    // command are errors.
    EXPECT_EQ(decode(R"({"wrapped": {"command": "statusline.sh --short"}})"),
              ClaudeStatusLineOrigin::wrapped("statusline.sh --short"));
    EXPECT_EQ(decode(R"({"absent": {"note": 1}, "other": 2})"), ClaudeStatusLineOrigin::absent());
    EXPECT_EQ(decode(R"({"unknown": {}})"), ClaudeStatusLineOrigin::unknown());
    EXPECT_THROW(decode(R"({"wrapped": {"command": "x"}, "absent": {}})"), DecodingError);
    EXPECT_THROW(decode(R"({"wrapped": {}})"), DecodingError);
    EXPECT_THROW(decode(R"({})"), DecodingError);
    EXPECT_EQ(ClaudeStatusLineOrigin::wrapped("a\"b").toJson().dump(),
              R"({"wrapped":{"command":"a\"b"}})");
}

} // namespace
} // namespace morvane::claude_config_plan_test
