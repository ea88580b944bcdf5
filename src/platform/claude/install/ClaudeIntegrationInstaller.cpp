/*
 * Plans changes to settings.json, writes them, and records in a manifest what was written, so that
 * uninstall and state can judge the file later. Install and uninstall run as whole attempts that
 * are repeated when the settings change under them. An attempt loads settings and manifest, lets
 * ClaudeConfigPlan work out the new document, backs up the old text and replaces it. Install
 * writes the wrapper script before that and the manifest after it, while uninstall does its
 * removals at the end. The wrapper script also carries a record of the earlier status line, used
 * when the manifest has none.
 */
#include "platform/claude/install/ClaudeIntegrationInstaller.hpp"

#include "core/claude/install/ClaudeBackupName.hpp"
#include "core/claude/install/ClaudeConfigDiff.hpp"
#include "core/claude/install/ClaudeSettingsJSONParser.hpp"
#include "core/claude/install/ClaudeStatusLineWrapper.hpp"
#include "core/shared/Base64.hpp"
#include "core/shared/ContentHash.hpp"
#include "core/shared/Error.hpp"
#include "core/text/Text.hpp"
#include "platform/claude/install/ClaudeSettingsFile.hpp"
#include "platform/claude/install/InstallFiles.hpp"

namespace morvane {
namespace {

// The wrapper runs the bridge: only its owner may change or run it.
constexpr mode_t wrapperMode = 0700;
constexpr mode_t manifestMode = 0600;
constexpr std::size_t manifestLimit = 64 * 1024;

// Follows statusLine.command and stops with false at the first level that is missing or of another
// type. The file name is searched for anywhere in the command, so a wrapper in another folder or
// with arguments around it still counts.
bool stillRunsWrapper(const ClaudeSettingsJSON &document)
{
    const auto *root = document.objectValue();
    const auto *statusLine = root != nullptr ? root->get("statusLine") : nullptr;
    const auto *object = statusLine != nullptr ? statusLine->objectValue() : nullptr;
    const auto *command = object != nullptr ? object->get("command") : nullptr;
    return command != nullptr && command->stringValue() != nullptr &&
           command->stringValue()->find(ClaudeStatusLineWrapper::fileName) != std::string::npos;
}

} // namespace

ClaudeIntegrationInstaller
ClaudeIntegrationInstaller::standard(const std::filesystem::path &claudeDirectory,
                                     const std::filesystem::path &supportDirectory)
{
    return {claudeDirectory / "settings.json",
            supportDirectory / "claude-install.json",
            supportDirectory / std::string(ClaudeStatusLineWrapper::fileName),
            supportDirectory / "morvane-bridge",
            {}};
}

namespace {

// Runs one attempt of an operation on settings.json again from the start while the file
// keeps changing under it, so that the plan is always made from the text it replaces.
template <typename Attempt> ClaudeInstallReport startingOverOnEdits(const Attempt &attempt)
{
    // Rounds 1 to 7 swallow settingsChanged and start again; the eighth lets it out, as happens at
    // once with other failures. An attempt must bear repeating: a wrapper already written is
    // written again, and a backup made by a failed round stays on disk.
    for (int round = 1;; ++round) {
        try {
            return attempt();
        } catch (const Failure<ClaudeInstallError> &failure) {
            if (failure.error().kind != ClaudeInstallError::Kind::settingsChanged ||
                round == ClaudeIntegrationInstaller::attemptsAgainstEdits) {
                throw;
            }
        }
    }
}

} // namespace

ClaudeInstallFootprint
ClaudeIntegrationInstaller::footprint(const std::optional<ClaudeInstallManifest> &manifest) const
{
    ClaudeInstallFootprint footprint;
    if (manifest) {
        footprint.addedEvents = manifest->addedEvents;
        footprint.addedHooksObject = manifest->addedHooksObject;
    }
    // With a manifest, the wrapper path recorded at install time is used, so the command in the
    // settings can still be recognised when the program's own path has since changed.
    footprint.statusLineCommand =
        ClaudeConfigPlan::wrapperCommand(manifest ? manifest->wrapperPath : wrapperURL.string());
    return footprint;
}

ClaudeInstallReport ClaudeIntegrationInstaller::install(ClaudeToolCoverage coverage,
                                                        bool wrapsStatusLine, Date at) const
{
    return startingOverOnEdits([&] { return installOnce(coverage, wrapsStatusLine, at); });
}

ClaudeInstallReport ClaudeIntegrationInstaller::uninstall(Date at) const
{
    return startingOverOnEdits([&] { return uninstallOnce(at); });
}

ClaudeInstallReport ClaudeIntegrationInstaller::installOnce(ClaudeToolCoverage coverage,
                                                            bool wrapsStatusLine, Date at) const
{
    const ClaudeSettingsFile file(settingsURL);
    const auto loaded = file.load();
    const auto earlier = loadManifest();
    const auto recorded = footprint(earlier);
    const ClaudeIntegrationRequest request{bridgeURL.string(), wrapperURL.string(), coverage,
                                           wrapsStatusLine};
    auto plan = ClaudeConfigPlan::install(loaded.json, request, recorded);

    ClaudeStatusLineOrigin origin = ClaudeStatusLineOrigin::unknown();
    // The plan knows the user's command only when it is wrapping it now. When the wrapper is
    // already there, or no wrapping was asked for, the earlier status line has to come from the
    // records, or a second install would forget it.
    switch (plan.capturedStatusLine.tag()) {
    case ClaudeStatusLineCapture::Case::wrapped:
        origin = ClaudeStatusLineOrigin::wrapped(plan.capturedStatusLine.original());
        break;
    case ClaudeStatusLineCapture::Case::createdFresh:
        origin = ClaudeStatusLineOrigin::absent();
        break;
    case ClaudeStatusLineCapture::Case::alreadyWrapped:
    case ClaudeStatusLineCapture::Case::notRequested:
        origin = recordedOrigin();
        break;
    }

    // The wrapper is in place before settings.json names it, so a failure on the way never
    // leaves a status line that runs a missing script.
    if (wrapsStatusLine) {
        const std::optional<std::string> original =
            origin.is(ClaudeStatusLineOrigin::Case::wrapped)
                ? std::optional<std::string>(origin.command())
                : std::nullopt;
        writeWrapper(ClaudeStatusLineWrapper::script(bridgeURL.string(), original));
    }

    const bool changes = !plan.isNoOp();
    std::optional<std::filesystem::path> backup;
    std::string settingsText = loaded.text.value_or("");
    if (changes) {
        if (loaded.text) {
            backup = file.backup(*loaded.text, at);
        }
        settingsText = plan.planned.text(loaded.indent) + "\n";
        if (beforeSettingsWrite) {
            beforeSettingsWrite();
        }
        // Passing the text read at the start makes replace refuse when the file now differs from
        // it; an absent text means the file must still be missing.
        file.replace(settingsText, loaded.text);
    }

    ClaudeInstallManifest manifest;
    manifest.installedAt = at;
    manifest.bridgePath = bridgeURL.string();
    manifest.wrapperPath = wrapperURL.string();
    manifest.coverage = coverage;
    manifest.statusLine = origin;
    // The oldest backup keeps its place in the manifest: one taken by a second install would
    // usually hold the program's own entries already, while uninstall looks for the text from
    // before them.
    if (earlier && earlier->backupFileName) {
        manifest.backupFileName = earlier->backupFileName;
    } else if (backup) {
        manifest.backupFileName = backup->filename().string();
    }
    // Taken over the exact text, whether just written or left as it was, so that state can
    // recognise an untouched file by its digest alone.
    manifest.settingsDigest = contentHash(settingsText);
    manifest.wrapsStatusLine = wrapsStatusLine;
    const auto added = ClaudeInstallFootprint::after(loaded.json, plan.planned, recorded);
    manifest.addedEvents = added.addedEvents;
    manifest.addedHooksObject = added.addedHooksObject;
    writeManifest(manifest);

    // This has to come before the return, which moves the plan into the report.
    auto diff = ClaudeConfigDiff::render(plan, loaded.indent);
    return {std::move(plan), changes, std::move(backup), std::move(diff)};
}

ClaudeInstallReport ClaudeIntegrationInstaller::uninstallOnce(Date at) const
{
    const ClaudeSettingsFile file(settingsURL);
    const auto loaded = file.load();
    const auto manifest = loadManifest();
    const auto origin = manifest && !manifest->statusLine.is(ClaudeStatusLineOrigin::Case::unknown)
                            ? manifest->statusLine
                            : recordedOrigin();
    auto plan = ClaudeConfigPlan::uninstall(loaded.json, origin, footprint(manifest));

    std::string newText = plan.planned.text(loaded.indent) + "\n";
    if (manifest) {
        // The backup is used only if it parses to the same document as the plan. If the user added
        // a key after the install, the plan holds it and the backup does not, so the rendered text
        // is written and the key survives.
        if (const auto backupText = file.backupText(manifest->backupFileName)) {
            try {
                if (ClaudeSettingsJSONParser::parse(*backupText) == plan.planned) {
                    newText = *backupText; // the user's own formatting comes back
                }
            } catch (const Failure<ClaudeSettingsJSONError> &) {
                // An unparsable backup leaves the rendered text.
            }
        }
    }

    bool changed = false;
    std::optional<std::filesystem::path> backup;
    // An uninstall does not create a missing settings.json, and text that already matches is not
    // rewritten.
    if (loaded.text && newText != *loaded.text) {
        backup = file.backup(*loaded.text, at);
        if (beforeSettingsWrite) {
            beforeSettingsWrite();
        }
        file.replace(newText, loaded.text);
        changed = true;
    }

    // The script goes only after the settings have been dealt with, and stays while the planned
    // command contains its file name, or the status line would run a missing file. The manifest
    // goes last, so a failure before that leaves the record for another try.
    if (!stillRunsWrapper(plan.planned)) {
        InstallFiles::removeIfPresent(wrapperURL);
    }
    InstallFiles::removeIfPresent(manifestURL);

    auto diff = ClaudeConfigDiff::render(plan, loaded.indent);
    return {std::move(plan), changed, std::move(backup), std::move(diff)};
}

ClaudeIntegrationState ClaudeIntegrationInstaller::state() const
{
    const auto manifest = loadManifest();
    if (!manifest) {
        return ClaudeIntegrationState::notInstalled();
    }
    const auto loaded = ClaudeSettingsFile(settingsURL).load();
    if (!loaded.text) {
        return ClaudeIntegrationState::notInstalled();
    }
    // Equal digests mean the file is as install left it, which settles the matter without
    // planning. After an edit, a fresh install plan decides: if it would change nothing, the
    // integration is intact though the text differs.
    if (contentHash(*loaded.text) == manifest->settingsDigest) {
        return ClaudeIntegrationState::installed();
    }
    // Re-planned with the choices the install recorded: an install that left the status
    // line alone is intact without a wrapped status line.
    const ClaudeIntegrationRequest request{manifest->bridgePath, manifest->wrapperPath,
                                           manifest->coverage, manifest->wrapsStatusLine};
    const auto plan = ClaudeConfigPlan::install(loaded.json, request, footprint(manifest));
    return ClaudeIntegrationState::changedSinceInstall(plan.isNoOp());
}

void ClaudeIntegrationInstaller::writeWrapper(const std::string &script) const
{
    try {
        InstallFiles::replace(wrapperURL, script, {.throughSymlink = false, .mode = wrapperMode});
    } catch (const Failure<InstallFileError> &failure) {
        throw Failure<ClaudeInstallError>(
            ClaudeInstallError{ClaudeInstallError::Kind::wrapperFailed, failure.error().detail});
    }
}

std::optional<ClaudeInstallManifest> ClaudeIntegrationInstaller::loadManifest() const
{
    std::optional<std::string> bytes;
    try {
        // The manifest is a few hundred bytes of the program's own; anything much larger
        // is damage and reads as no manifest.
        bytes = InstallFiles::read(manifestURL, manifestLimit);
    } catch (const Failure<InstallFileError> &) {
        return std::nullopt;
    }
    if (!bytes) {
        return std::nullopt;
    }
    auto manifest = ClaudeInstallManifest::decode(*bytes);
    // A backup name that is not one of ours is dropped: the manifest can name no other file.
    if (manifest && manifest->backupFileName &&
        !ClaudeBackupName::isBackupName(settingsURL.filename().string(),
                                        *manifest->backupFileName)) {
        manifest->backupFileName.reset();
    }
    return manifest;
}

void ClaudeIntegrationInstaller::writeManifest(const ClaudeInstallManifest &manifest) const
{
    InstallFiles::replace(manifestURL, manifest.encoded(),
                          {.throughSymlink = false, .mode = manifestMode});
}

ClaudeStatusLineOrigin ClaudeIntegrationInstaller::recordedOrigin() const
{
    // The manifest is asked first, the marker line in the wrapper script second; an unknown origin
    // in the manifest counts as no answer. With this second source, a lost manifest does not lose
    // the user's command while the script still holds it.
    if (const auto manifest = loadManifest();
        manifest && !manifest->statusLine.is(ClaudeStatusLineOrigin::Case::unknown)) {
        return manifest->statusLine;
    }
    std::optional<std::string> script;
    try {
        script = InstallFiles::read(wrapperURL);
    } catch (const Failure<InstallFileError> &) {
        return ClaudeStatusLineOrigin::unknown();
    }
    if (!script || !text::isValidUtf8(*script)) {
        return ClaudeStatusLineOrigin::unknown();
    }
    const auto line = ClaudeStatusLineWrapper::recordLine(*script);
    if (!line) {
        return ClaudeStatusLineOrigin::unknown();
    }
    // The line must begin with the marker, because substr drops that many characters and throws on
    // a shorter line. What follows is the earlier command in Base64: bHM= gives ls, and nothing at
    // all means there was no status line.
    const auto rest = text::trimmedBlanks(
        std::string_view(*line).substr(ClaudeStatusLineWrapper::markerPrefix.size()));
    if (rest.empty()) {
        return ClaudeStatusLineOrigin::absent();
    }
    const auto decoded = base64::decode(rest);
    if (!decoded || !text::isValidUtf8(*decoded)) {
        return ClaudeStatusLineOrigin::absent();
    }
    return ClaudeStatusLineOrigin::wrapped(*decoded);
}

} // namespace morvane
