#pragma once

// Installs the integration into Claude Code's settings.json, removes it again, and judges
// whether it is in place. Everything it knows lives on disk; every operation is
// synchronous and reports failure by throwing.

#include <filesystem>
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

    static ClaudeIntegrationInstaller standard(const std::filesystem::path &claudeDirectory,
                                               const std::filesystem::path &supportDirectory);

    ClaudeInstallReport install(ClaudeToolCoverage coverage, bool wrapsStatusLine, Date at) const;
    ClaudeInstallReport uninstall(Date at) const;
    ClaudeIntegrationState state() const;

private:
    void writeWrapper(const std::string &script) const;
    std::optional<ClaudeInstallManifest> loadManifest() const;
    void writeManifest(const ClaudeInstallManifest &manifest) const;
    ClaudeStatusLineOrigin recordedOrigin() const;
};

} // namespace morvane
