/*
 * Edits and checks the name of the Claude Code folder. Typed text and accepted picks both go to
 * the SettingsStore, then run the watcher callback, clear the refusal and emit changed; a refused
 * pick sets the refusal and leaves the store alone. For the status line, projectsRoot builds the
 * path from the stored name, projectCount lists it and the static status turns the count into
 * text, symbol and tone. Nothing is cached, so status reads the disk again on each call.
 */
#include "app/settings/ClaudeFolderFieldModel.hpp"

#include "app/settings/SettingsStore.hpp"
#include "core/claude/install/ClaudeConfigLocation.hpp"
#include "platform/shared/QtText.hpp"

namespace morvane {
namespace {

// Works on the text alone, without touching the disk or resolving links. lexically_normal keeps a
// trailing slash, which would leave filename() empty, so "/home/me/" is cut to "/home/me"; the
// size test keeps the root "/" whole.
std::filesystem::path standardised(const std::filesystem::path &path)
{
    std::string text = path.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

} // namespace

ClaudeFolderFieldModel::ClaudeFolderFieldModel(SettingsStore &settings, std::filesystem::path home,
                                               std::optional<std::string> configDirVariable,
                                               std::function<void()> applyTranscriptWatcher,
                                               QObject *parent)
    : QObject(parent), m_settings(settings), m_home(std::move(home)),
      m_configDirVariable(std::move(configDirVariable)),
      m_applyTranscriptWatcher(std::move(applyTranscriptWatcher))
{
    // Passes on changes made to the name elsewhere, so views need to listen to this model alone.
    connect(&m_settings, &SettingsStore::claudeDirectoryNameChanged, this,
            &ClaudeFolderFieldModel::changed);
}

QString ClaudeFolderFieldModel::text() const
{
    return toQString(m_settings.claudeDirectoryName());
}

void ClaudeFolderFieldModel::setText(const QString &text)
{
    // Stored as typed: the name is read into a folder only where it is used.
    m_settings.setClaudeDirectoryName(fromQString(text));
    // Runs after the name is stored, so the callback can already read the new one. An empty
    // std::function is allowed and skipped, since calling it would throw.
    if (m_applyTranscriptWatcher) {
        m_applyTranscriptWatcher();
    }
    setRefusal({});
    // Comes after the refusal is cleared, so a view reading refusal() in response sees the new
    // state.
    emit changed();
}

void ClaudeFolderFieldModel::choose(const std::filesystem::path &picked)
{
    // The rule is applied before anything is written: on a refusal the stored name and the watcher
    // stay as they are.
    const auto name = chosenName(picked, m_home);
    if (!name) {
        setRefusal(refusalText());
        emit changed();
        return;
    }
    m_settings.setClaudeDirectoryName(*name);
    if (m_applyTranscriptWatcher) {
        m_applyTranscriptWatcher();
    }
    setRefusal({});
    emit changed();
}

std::filesystem::path ClaudeFolderFieldModel::projectsRoot() const
{
    return ClaudeConfigLocation::claudeDirectory(m_configDirVariable, m_home,
                                                 m_settings.claudeDirectoryName()) /
           "projects";
}

ClaudeFolderFieldModel::Status ClaudeFolderFieldModel::status() const
{
    return status(projectCount(projectsRoot()));
}

std::optional<int> ClaudeFolderFieldModel::projectCount(const std::filesystem::path &projects)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(projects, error);
    // A missing or unreadable folder gives no count, which status tells apart from a count of 0
    // for a folder that holds no visible project folders.
    if (error) {
        return std::nullopt;
    }
    int count = 0;
    for (const auto &entry : entries) {
        if (entry.path().filename().string().starts_with('.')) {
            continue;
        }
        // A link is not a project folder of its own; an entry that cannot be read is
        // skipped without ending the count.
        std::error_code entryError;
        // symlink_status looks at the entry itself, where status would follow a link and count its
        // target.
        const auto type = entry.symlink_status(entryError).type();
        if (!entryError && type == std::filesystem::file_type::directory) {
            ++count;
        }
    }
    return count;
}

ClaudeFolderFieldModel::Status ClaudeFolderFieldModel::status(std::optional<int> projectCount)
{
    if (!projectCount) {
        return {QStringLiteral("Nothing there \u2014 check the folder name"),
                QStringLiteral("exclamationmark.triangle.fill"), Tone::orange};
    }
    if (*projectCount == 0) {
        return {QStringLiteral("Found, but empty"), QStringLiteral("questionmark.circle"),
                Tone::secondary};
    }
    // The plural depends on the count: 1 gives "1 project found" and 3 gives "3 projects found".
    return {QString::number(*projectCount) + QStringLiteral(" project") +
                (*projectCount == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" found"),
            QStringLiteral("checkmark.circle.fill"), Tone::green};
}

// With home "/home/me", both "/home/me/.claude" and "/home/me/.claude/projects/" give ".claude",
// while "/home/me/work/.claude" gives nothing because its parent is not the home folder.
std::optional<std::string> ClaudeFolderFieldModel::chosenName(const std::filesystem::path &picked,
                                                              const std::filesystem::path &home)
{
    std::filesystem::path folder = standardised(picked);
    // Either Claude Code's folder or the projects folder inside it may be picked.
    if (folder.filename() == "projects") {
        folder = folder.parent_path();
    }
    const auto name = folder.filename().string();
    // The root has an empty filename, and a relative pick can still end in "." or ".." after
    // normalising; none of these can serve as a folder name. Both sides of the parent comparison
    // are standardised, so a trailing slash on home does not matter.
    if (name.empty() || name == "." || name == ".." || folder.parent_path() != standardised(home)) {
        return std::nullopt;
    }
    return name;
}

QString ClaudeFolderFieldModel::chooserMessage()
{
    return QStringLiteral("Pick the folder Claude Code writes to, inside your home directory.");
}

QString ClaudeFolderFieldModel::chooserConfirmTitle()
{
    return QStringLiteral("Use Folder");
}

QString ClaudeFolderFieldModel::refusalText()
{
    return QStringLiteral("That folder is not directly inside your home directory.");
}

// Emits nothing itself; callers emit changed once the whole update is done.
void ClaudeFolderFieldModel::setRefusal(QString refusal)
{
    m_refusal = std::move(refusal);
}

} // namespace morvane
