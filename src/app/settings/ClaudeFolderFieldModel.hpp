#pragma once

// The Claude Code folder field of the capture settings: the folder name as typed, the count
// of project folders found under it, and the folder chooser's rule that a pick must lie
// directly inside the home folder. A refused pick is kept here to be shown under the field
// until the next change.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <QObject>
#include <QString>

namespace morvane {

class SettingsStore;

class ClaudeFolderFieldModel final : public QObject {
    Q_OBJECT

public:
    // The status line's colour: the warning orange, the secondary text or the found green.
    enum class Tone { orange, secondary, green };
    struct Status {
        QString text;
        QString symbol;
        Tone tone;
    };

    // `configDirVariable` is the value of CLAUDE_CONFIG_DIR, if set; `applyTranscriptWatcher`
    // follows every change of the name.
    ClaudeFolderFieldModel(SettingsStore &settings, std::filesystem::path home,
                           std::optional<std::string> configDirVariable,
                           std::function<void()> applyTranscriptWatcher, QObject *parent = nullptr);

    // The name exactly as the user typed it.
    QString text() const;
    void setText(const QString &text);
    // Applies a folder picked in the chooser, or refuses it.
    void choose(const std::filesystem::path &picked);

    std::filesystem::path projectsRoot() const;
    Status status() const;
    // Why the last pick was refused; empty when it was not.
    const QString &refusal() const { return m_refusal; }
    const std::filesystem::path &home() const { return m_home; }

    // The visible folders directly inside `projects`; absent when it cannot be listed.
    static std::optional<int> projectCount(const std::filesystem::path &projects);
    static Status status(std::optional<int> projectCount);
    // The name a picked folder stands for: the folder itself, or the one holding a picked
    // `projects`, when it lies directly inside the home folder.
    static std::optional<std::string> chosenName(const std::filesystem::path &picked,
                                                 const std::filesystem::path &home);
    static QString chooserMessage();
    static QString chooserConfirmTitle();
    static QString refusalText();

signals:
    void changed();

private:
    void setRefusal(QString refusal);

    SettingsStore &m_settings;
    std::filesystem::path m_home;
    std::optional<std::string> m_configDirVariable;
    std::function<void()> m_applyTranscriptWatcher;
    QString m_refusal;
};

} // namespace morvane
