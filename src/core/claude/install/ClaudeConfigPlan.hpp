#pragma once

// The install and uninstall plans: what Claude Code's settings document must become,
// computed without touching any file.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/claude/install/ClaudeConfigChange.hpp"
#include "core/claude/install/ClaudeIntegrationRequest.hpp"
#include "core/claude/install/ClaudeSettingsJSON.hpp"

namespace morvane {

// What the install records say the program itself put into the settings besides its own
// hook entries, so that taking the integration out removes that and nothing of the user's.
struct ClaudeInstallFootprint {
    // The hook events that the program's installs added. None when not recorded: then an
    // event that held only the program's groups is taken to be the program's.
    std::optional<std::vector<std::string>> addedEvents;
    // Whether the program added the "hooks" object itself; read only with addedEvents.
    bool addedHooksObject = true;
    // The status-line command that the program wrote. The status line is given back only
    // while it holds exactly this; none: any command naming the wrapper script counts.
    std::optional<std::string> statusLineCommand;

    // True when an event left empty once the program's groups are out was the program's.
    bool added(std::string_view event) const;
    // The record after an install that turned `current` into `planned`, given the record
    // of the installs before it.
    static ClaudeInstallFootprint after(const ClaudeSettingsJSON &current,
                                        const ClaudeSettingsJSON &planned,
                                        const ClaudeInstallFootprint &earlier);

    bool operator==(const ClaudeInstallFootprint &) const = default;
};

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
                                    const ClaudeIntegrationRequest &request,
                                    const ClaudeInstallFootprint &footprint = {});
    // The program's entries taken out and the status line given back what stood there
    // before, as `statusLine` says. Throws Failure<ClaudeConfigPlanError>.
    // Only what `footprint` says the program wrote goes: a user's event or group that is
    // empty, or was left empty, stays as it was.
    static ClaudeConfigPlan uninstall(const ClaudeSettingsJSON &document,
                                      const ClaudeStatusLineOrigin &statusLine,
                                      const ClaudeInstallFootprint &footprint = {});

    // The root's hooks object without the program's own entries. A group or an event
    // that held none of them stays as it was; one left empty by their removal goes, unless
    // it is an event that `footprint` does not count as the program's, which stays as an
    // empty array. Throws.
    static ClaudeSettingsObject strippedHooks(const ClaudeSettingsObject &root,
                                              const ClaudeInstallFootprint &footprint = {});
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
                                  std::vector<ClaudeConfigChange> &changes,
                                  const std::optional<std::string> &ownCommand = std::nullopt);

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
