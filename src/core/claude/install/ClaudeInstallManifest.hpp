#pragma once

// The record of an install, kept as claude-install.json in the support folder, and the
// installer's verdict on it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/claude/install/ClaudeConfigChange.hpp"
#include "core/claude/install/ClaudeIntegrationRequest.hpp"
#include "core/shared/Date.hpp"

namespace morvane {

struct ClaudeInstallManifest {
    int version = 1;
    Date installedAt;
    std::string bridgePath;
    std::string wrapperPath;
    ClaudeToolCoverage coverage = ClaudeToolCoverage::curated;
    ClaudeStatusLineOrigin statusLine = ClaudeStatusLineOrigin::unknown();
    std::optional<std::string> backupFileName; // the first backup since the manifest was made
    std::string settingsDigest;                // content hash of the settings text left behind
    // Whether the install wrapped the status line; a manifest without the key counts as
    // wrapping, which is what the state check assumed before the key was written.
    bool wrapsStatusLine = true;
    // The hook events that the installs added to the settings, and whether they added the
    // "hooks" object itself: what an uninstall may remove once the program's own entries
    // are out. None in a manifest written before they were recorded.
    std::optional<std::vector<std::string>> addedEvents;
    bool addedHooksObject = true;

    // Pretty-printed JSON with the keys in sorted order and dates in ISO 8601.
    std::string encoded() const;
    // None for anything that is not such a manifest: an unreadable manifest counts as none.
    static std::optional<ClaudeInstallManifest> decode(std::string_view bytes);

    bool operator==(const ClaudeInstallManifest &) const = default;
};

// "2025-12-12T12:00:00Z"
std::string iso8601(Date date);
// Whole-second UTC text with Z, or with a ±hh:mm offset; none otherwise.
std::optional<Date> parseIso8601(std::string_view text);

class ClaudeIntegrationState {
public:
    enum class Case { changedSinceInstall, notInstalled, installed };

    static ClaudeIntegrationState changedSinceInstall(bool entriesIntact)
    {
        return ClaudeIntegrationState(Case::changedSinceInstall, entriesIntact);
    }
    static ClaudeIntegrationState notInstalled()
    {
        return ClaudeIntegrationState(Case::notInstalled);
    }
    static ClaudeIntegrationState installed() { return ClaudeIntegrationState(Case::installed); }

    Case tag() const { return m_case; }
    bool is(Case c) const { return m_case == c; }
    bool entriesIntact() const { return m_entriesIntact; }

    bool operator==(const ClaudeIntegrationState &) const = default;

private:
    explicit ClaudeIntegrationState(Case c, bool entriesIntact = false)
        : m_case(c), m_entriesIntact(entriesIntact)
    {
    }
    Case m_case;
    bool m_entriesIntact;
};

} // namespace morvane
