#pragma once

// The install and uninstall plans: what Claude Code's settings document must become,
// computed without touching any file.

#include <string>
#include <string_view>
#include <vector>

#include "core/claude/install/ClaudeConfigChange.hpp"
#include "core/claude/install/ClaudeIntegrationRequest.hpp"
#include "core/claude/install/ClaudeSettingsJSON.hpp"

namespace morvane {

struct ClaudeConfigPlan {
    ClaudeSettingsJSON current; // the document as given, unchanged
    ClaudeSettingsJSON planned; // the document as it will be written
    std::vector<ClaudeConfigChange> changes;
    ClaudeStatusLineCapture capturedStatusLine = ClaudeStatusLineCapture::notRequested();

    // True when the plan would write what is already there; the change list is not consulted.
    bool isNoOp() const { return planned == current; }

    bool operator==(const ClaudeConfigPlan &) const = default;

    // The hooks a coverage installs, in the order they are installed.
    static std::vector<ClaudeHookInstallation> hooks(ClaudeToolCoverage coverage);

    // Every hook of the coverage runs the bridge, after the program's earlier entries are
    // taken out; with wrapping asked, the status line runs the wrapper. Throws
    // Failure<ClaudeConfigPlanError>.
    static ClaudeConfigPlan install(const ClaudeSettingsJSON &document,
                                    const ClaudeIntegrationRequest &request);
    // The program's entries taken out and the status line given back what stood there
    // before, as `statusLine` says. Throws Failure<ClaudeConfigPlanError>.
    static ClaudeConfigPlan uninstall(const ClaudeSettingsJSON &document,
                                      const ClaudeStatusLineOrigin &statusLine);

    // The root's hooks object without the program's own entries. Throws.
    static ClaudeSettingsObject strippedHooks(const ClaudeSettingsObject &root);
    // The groups stored under the event; empty when the event is absent. Throws when the
    // event holds something other than an array.
    static std::vector<ClaudeSettingsJSON> groupArray(const ClaudeSettingsObject &hooks,
                                                      std::string_view event);
    static ClaudeSettingsJSON hookGroup(const ClaudeHookInstallation &hook,
                                        std::string_view bridgePath);
    static ClaudeStatusLineCapture applyStatusLine(ClaudeSettingsObject &root,
                                                   const ClaudeIntegrationRequest &request,
                                                   std::vector<ClaudeConfigChange> &changes);
    static void restoreStatusLine(ClaudeSettingsObject &root, const ClaudeStatusLineOrigin &origin,
                                  std::vector<ClaudeConfigChange> &changes);

    // The hook command that runs the bridge at `bridgePath`, ending in the program's marker.
    static std::string bridgeCommand(std::string_view bridgePath);
    // The status-line command that runs the wrapper at `wrapperPath`.
    static std::string wrapperCommand(std::string_view wrapperPath);
    // True only for a command exactly as bridgeCommand makes it, for a bridge of the
    // program's file name at any absolute path: a user's command that merely mentions the
    // program is the user's.
    static bool isOwnCommand(std::string_view command);
};

// A text in single quotes for the shell: every quote inside becomes '\''.
std::string shellQuoted(std::string_view text);

} // namespace morvane
