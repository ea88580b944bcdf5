#pragma once

// The Claude Code folder row of the capture settings: "~/", the folder name as typed,
// "/projects", a "Choose…" button, the count of project folders found there and, after a
// refused pick, why it was refused.

#include <functional>
#include <optional>

#include <QWidget>

class QLineEdit;

namespace morvane {

class CaptionText;
class EnvironmentFollower;
class ClaudeFolderFieldModel;
class StatusSymbol;
struct SettingsContext;

class ClaudeFolderField : public QWidget {
    Q_OBJECT

public:
    // The folder picked in a chooser starting in `home`, or absent when cancelled.
    using Chooser = std::function<std::optional<QString>(QWidget *parent, const QString &home)>;

    ClaudeFolderField(ClaudeFolderFieldModel *model, Chooser choose, QWidget *parent = nullptr);

    // The field over the context's settings, home folder and transcript watcher.
    static ClaudeFolderField *forContext(SettingsContext &context);

    ClaudeFolderFieldModel &model() const { return *m_model; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void choose();

    ClaudeFolderFieldModel *m_model;
    Chooser m_choose;
    QLineEdit *m_name;
    QWidget *m_nameBox;
    StatusSymbol *m_symbol;
    CaptionText *m_status;
    CaptionText *m_refusal;
    EnvironmentFollower *m_environment;
};

} // namespace morvane
