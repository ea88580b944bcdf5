#pragma once

// The sheet through which the user sets up, inspects and removes the Claude Code
// integration. It shows the integration model's phase and state, binds its two choices and
// calls its operations; it keeps no state of its own, so it reopens where it was left.

#include <functional>

#include <QPointer>
#include <QWidget>

#include "app/sessions/InstallSheetPresenter.hpp"

class QPushButton;
class QVBoxLayout;
class QHBoxLayout;

namespace morvane {

class SessionLabel;
class SymbolLabel;

class InstallSheet : public QWidget {
    Q_OBJECT

public:
    InstallSheet(ClaudeIntegrationModel &model, std::function<void()> onClose,
                 QWidget *parent = nullptr);

    // Asks before removing an installation that changed since it was made; true to go on.
    using Confirm = std::function<bool(QWidget *parent, const QString &question)>;
    void setConfirm(Confirm confirm) { m_confirm = std::move(confirm); }

    QPushButton *primaryButton() const { return m_primary; }
    QPushButton *removeButton() const { return m_remove; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void fillChoices(QVBoxLayout *column);
    void fillPreview(QVBoxLayout *column);
    void fillResult(QVBoxLayout *column);
    void updateChip();
    void updateChoiceNotes();
    void runPrimary();
    void remove();

    ClaudeIntegrationModel &m_model;
    std::function<void()> m_onClose;
    Confirm m_confirm;
    SessionLabel *m_chip = nullptr;
    QWidget *m_body = nullptr;
    QPointer<SessionLabel> m_coverageNote;
    QPointer<SymbolLabel> m_wrapNote;
    QPushButton *m_remove = nullptr;
    QPushButton *m_primary = nullptr;
};

} // namespace morvane
