#pragma once

// Installs the integration into Claude Code's settings.json, removes it again, and judges
// whether it is in place. Everything it knows lives on disk; every operation is
// synchronous and reports failure by throwing.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/claude/install/ClaudeConfigPlan.hpp"
#include "core/claude/install/ClaudeInstallManifest.hpp"
#include "core/shared/Date.hpp"

namespace morvane {

struct ClaudeInstallReport {
    ClaudeConfigPlan plan;
    bool changedSettings = false;
    std::optional<std::filesystem::path> backupURL;
    std::string diff;
};

class ClaudeIntegrationInstaller {
public:
    std::filesystem::path settingsURL;
    std::filesystem::path manifestURL;
    std::filesystem::path wrapperURL;
    std::filesystem::path bridgeURL;
    // Called each time the new settings text is ready, just before it replaces the file:
    // where a test stands in for a user who edits settings.json at that moment.
    std::function<void()> beforeSettingsWrite;

    static ClaudeIntegrationInstaller standard(const std::filesystem::path &claudeDirectory,
                                               const std::filesystem::path &supportDirectory);

    ClaudeInstallReport install(ClaudeToolCoverage coverage, bool wrapsStatusLine, Date at) const;
    ClaudeInstallReport uninstall(Date at) const;
    ClaudeIntegrationState state() const;
    // What the install records say the program wrote into the settings.
    ClaudeInstallFootprint recordedFootprint() const { return footprint(loadManifest()); }

    // An operation that finds settings.json changed under it starts over, this many times
    // at most, before it gives up without writing over the change.
    static constexpr int attemptsAgainstEdits = 8;

private:
    ClaudeInstallReport installOnce(ClaudeToolCoverage coverage, bool wrapsStatusLine,
                                    Date at) const;
    ClaudeInstallReport uninstallOnce(Date at) const;
    ClaudeInstallFootprint footprint(const std::optional<ClaudeInstallManifest> &manifest) const;
    void writeWrapper(const std::string &script) const;
    std::optional<ClaudeInstallManifest> loadManifest() const;
    void writeManifest(const ClaudeInstallManifest &manifest) const;
    ClaudeStatusLineOrigin recordedOrigin() const;
};

} // namespace morvane
