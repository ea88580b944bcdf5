/*
 * Reads settings.json into text, parsed document and indent, makes backups beside it that are read
 * back and compared, and replaces it only while it still holds the text that was read. The text
 * from load must be handed to replace as `expected`, since that comparison is what notices an edit
 * in between. File failures while loading or backing up become ClaudeInstallError kinds.
 */
#include "platform/claude/install/ClaudeSettingsFile.hpp"

#include "core/claude/install/ClaudeBackupName.hpp"
#include "core/claude/install/ClaudeSettingsJSONParser.hpp"
#include "core/shared/Error.hpp"
#include "core/text/Text.hpp"
#include "platform/claude/install/InstallFiles.hpp"

namespace morvane {
namespace {

// Callers rely on this never returning: backup has no return value after its handler, and load
// uses its results right after the checks.
[[noreturn]] void installError(ClaudeInstallError::Kind kind, std::string detail)
{
    throw Failure<ClaudeInstallError>(ClaudeInstallError{kind, std::move(detail)});
}

} // namespace

ClaudeSettingsFile::Loaded ClaudeSettingsFile::load() const
{
    std::optional<std::string> text;
    try {
        text = InstallFiles::read(m_url, maximumBytes);
    } catch (const Failure<InstallFileError> &failure) {
        installError(ClaudeInstallError::Kind::settingsUnreadable, failure.error().detail);
    }
    if (!text) {
        // A missing file loads as an empty object with its text absent, unlike an empty file,
        // whose text is present and goes to the parser.
        return {std::nullopt, ClaudeSettingsJSON::object({}), "  "};
    }
    if (!text::isValidUtf8(*text)) {
        installError(ClaudeInstallError::Kind::settingsUnreadable,
                     "Could not read " + m_url.string() + ": it is not UTF-8 text.");
    }
    ClaudeSettingsJSON json;
    try {
        json = ClaudeSettingsJSONParser::parse(*text);
    } catch (const Failure<ClaudeSettingsJSONError> &failure) {
        installError(ClaudeInstallError::Kind::settingsMalformed, failure.error().description());
    }
    // Valid JSON such as [] or 3 stops here, so callers can count on an object at the top.
    if (!json.is(ClaudeSettingsJSON::Case::object)) {
        installError(ClaudeInstallError::Kind::settingsMalformed,
                     "settings.json is not a JSON object");
    }
    auto indent = ClaudeSettingsJSON::detectIndent(*text);
    return {std::move(text), std::move(json), std::move(indent)};
}

std::filesystem::path ClaudeSettingsFile::backup(std::string_view text, Date at) const
{
    const auto settingsName = m_url.filename().string();
    try {
        for (int collision = 1;; ++collision) {
            const auto location =
                m_url.parent_path() / ClaudeBackupName::name(settingsName, at, collision);
            // Exclusive creation leaves an existing file alone: when the first name is taken,
            // collision goes to 2 and another name is tried, until one is free.
            if (!InstallFiles::createExclusive(location, text, 0600)) {
                continue; // a backup of the same second: keep it, take the next name
            }
            // The copy is compared before its path is returned, so settings.json is not replaced
            // on the strength of a damaged backup. The error thrown here is a ClaudeInstallError,
            // which the handler below does not catch.
            const auto readBack = InstallFiles::read(location);
            if (!readBack || !sameText(*readBack, text)) {
                installError(ClaudeInstallError::Kind::backupFailed,
                             "backup did not read back identical");
            }
            return location;
        }
    } catch (const Failure<InstallFileError> &failure) {
        installError(ClaudeInstallError::Kind::backupFailed, failure.error().detail);
    }
}

std::optional<std::string>
ClaudeSettingsFile::backupText(const std::optional<std::string> &name) const
{
    // A missing name, a foreign name, a missing file and unreadable text give the same absent
    // result, which lets uninstall fall back to its rendered text.
    if (!name || !ClaudeBackupName::isBackupName(m_url.filename().string(), *name)) {
        return std::nullopt;
    }
    try {
        auto text = InstallFiles::read(m_url.parent_path() / *name, maximumBytes);
        if (!text || !text::isValidUtf8(*text)) {
            return std::nullopt;
        }
        return text;
    } catch (const Failure<InstallFileError> &) {
        return std::nullopt;
    }
}

void ClaudeSettingsFile::replace(std::string_view text,
                                 const std::optional<std::string> &expected) const
{
    // Whatever changed the file after it was read must not be lost: the new text is
    // written and synced under a temporary name first, and the file is read again and
    // compared immediately before the rename, so only an edit landing in the rename itself
    // can slip past. The file is always read afresh here, never through a descriptor kept
    // from an earlier read.
    try {
        InstallFiles::replace(m_url, text, {.throughSymlink = true, .mode = std::nullopt}, [&] {
            try {
                // Absent equals absent here, so a file that did not exist must still not exist. A
                // false result ends, through the handler below, as settingsChanged, the kind on
                // which the installer starts over.
                return InstallFiles::read(m_url, maximumBytes) == expected;
            } catch (const Failure<InstallFileError> &) {
                // A file that can no longer be read counts as changed.
                return false;
            }
        });
    } catch (const Failure<InstallFileChanged> &) {
        installError(ClaudeInstallError::Kind::settingsChanged,
                     "settings.json changed while Morvane was updating it, so nothing was "
                     "written. Try again.");
    }
}

std::string ClaudeSettingsFile::stamp(Date date)
{
    return ClaudeBackupName::stamp(date);
}

void ClaudeSettingsFile::write(std::string_view text, const std::filesystem::path &to)
{
    // Unlike replace above, this passes no comparison, so an edit made in the meantime is
    // overwritten.
    InstallFiles::replace(to, text, {.throughSymlink = true, .mode = std::nullopt});
}

} // namespace morvane
