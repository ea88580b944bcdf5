#pragma once

// The program's only door to Claude Code's settings.json: loading it into the settings
// JSON model, backups beside it, and atomic writes.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/claude/install/ClaudeSettingsJSON.hpp"
#include "core/shared/Date.hpp"

namespace morvane {

struct ClaudeInstallError {
    enum class Kind {
        settingsUnreadable,
        settingsMalformed,
        backupFailed,
        wrapperFailed,
        // Claude Code (or the user) changed settings.json after it was read: writing would
        // throw that change away.
        settingsChanged,
    };
    Kind kind = Kind::settingsUnreadable;
    std::string detail;

    std::string description() const { return detail; }
    bool operator==(const ClaudeInstallError &) const = default;
};

class ClaudeSettingsFile {
public:
    struct Loaded {
        std::optional<std::string> text; // absent when there was no file
        ClaudeSettingsJSON json;         // always an object
        std::string indent;
    };

    // Claude Code's settings are a few kilobytes; a larger file is refused whole (as
    // unreadable, with the limit in its sentence) rather than parsed, and so are backups.
    static constexpr std::size_t maximumBytes = 1024 * 1024;

    explicit ClaudeSettingsFile(std::filesystem::path url) : m_url(std::move(url)) {}
    const std::filesystem::path &url() const { return m_url; }

    // Throws Failure<ClaudeInstallError> (settingsUnreadable, settingsMalformed); a file of
    // more than `maximumBytes` is unreadable.
    Loaded load() const;
    // Keeps `text` in a new backup file beside the settings file (0600, never over an
    // earlier backup) and returns its location. Throws Failure<ClaudeInstallError>.
    std::filesystem::path backup(std::string_view text, Date at) const;
    // The text of the backup of that name beside the settings file; none for no name, a
    // name that is not a backup name, or a file that cannot be read as UTF-8.
    std::optional<std::string> backupText(const std::optional<std::string> &name) const;
    // Writes `text` to the settings file when it still holds `expected` (absent: no file);
    // otherwise throws settingsChanged and writes nothing.
    void replace(std::string_view text, const std::optional<std::string> &expected) const;

    static std::string stamp(Date date);
    // Atomic replacement that writes through a symbolic link to its target and keeps the
    // file's mode and owner. Throws Failure<InstallFileError>.
    static void write(std::string_view text, const std::filesystem::path &to);

private:
    std::filesystem::path m_url;
};

} // namespace morvane
