/*
 * Parses the input as settings, checks that the text written back parses to an equal document,
 * then plans installs and uninstalls on it. Input the parser rejects ends the run at once; a
 * document that is not an object ends it after the round trip.
 */
#include "FuzzTarget.hpp"

#include "core/claude/install/ClaudeConfigDiff.hpp"
#include "core/claude/install/ClaudeConfigPlan.hpp"
#include "core/claude/install/ClaudeSettingsJSONParser.hpp"
#include "core/shared/Error.hpp"

using namespace morvane;

// Claude Code's settings.json, and the install and uninstall plans made from it.
MORVANE_FUZZ_TARGET(settings_json)
{
    ClaudeSettingsJSON document;
    try {
        document = ClaudeSettingsJSONParser::parse(input);
    } catch (const Failure<ClaudeSettingsJSONError> &) {
        return;
    }
    const auto indent = ClaudeSettingsJSON::detectIndent(input);
    // What is written back reads back as the same document.
    const auto text = document.text(indent);
    // This parse sits outside the try block, so a rejection of the written text escapes instead of
    // passing as bad input.
    if (!(ClaudeSettingsJSONParser::parse(text) == document)) {
        __builtin_trap();
    }
    if (!document.is(ClaudeSettingsJSON::Case::object)) {
        return;
    }
    // Two coverages times two wrap settings give four installs; a plan error in one leaves the
    // others to run.
    for (const auto coverage : {ClaudeToolCoverage::curated, ClaudeToolCoverage::everything}) {
        for (const bool wraps : {true, false}) {
            try {
                const auto plan = ClaudeConfigPlan::install(
                    document, {"/s/morvane-bridge", "/s/morvane-statusline.sh", coverage, wraps});
                ClaudeConfigDiff::render(plan, indent);
                ClaudeConfigPlan::uninstall(plan.planned,
                                            ClaudeStatusLineOrigin::wrapped("statusline.sh"));
            } catch (const Failure<ClaudeConfigPlanError> &) {
            }
        }
    }
    for (const auto &origin : {ClaudeStatusLineOrigin::absent(), ClaudeStatusLineOrigin::unknown()}) {
        try {
            ClaudeConfigDiff::render(ClaudeConfigPlan::uninstall(document, origin), indent);
        } catch (const Failure<ClaudeConfigPlanError> &) {
        }
    }
}
