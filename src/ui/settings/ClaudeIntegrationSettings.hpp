#pragma once

// The Claude Code integration block of the privacy settings: how the integration stands
// (the same rule as the sessions workspace bar), a repair that opens the install sheet when
// Morvane's hooks were edited away, the button that removes it (asking first when settings.json changed since the
// install) with what the removal did, and the commands that undo everything by hand.

#include <functional>

#include <QPointer>
#include <QWidget>

class QDialog;

class QPushButton;
class QToolButton;

namespace morvane {

class CaptionText;
class ClaudeIntegrationModel;
class StatusSymbol;
struct SettingsContext;

class ClaudeIntegrationSettings : public QWidget {
    Q_OBJECT

public:
    // True when the user agrees to the question.
    using Confirm = std::function<bool(QWidget *parent, const QString &question)>;

    ClaudeIntegrationSettings(ClaudeIntegrationModel &model, Confirm confirm,
                              QWidget *parent = nullptr);

    // The block over the context's integration, or a note when it has none.
    static QWidget *forContext(SettingsContext &context);

    QPushButton *removeButton() const { return m_remove; }
    QPushButton *repairButton() const { return m_repair; }
    QString statusText() const;
    // The install sheet the repair opened; none while it is closed.
    QWidget *installSheet() const;
    QToolButton *manualToggle() const { return m_manualToggle; }
    QWidget *manualSteps() const { return m_manualSteps; }
    // What the last removal from here did; empty when none was made from here.
    QString report() const;

private:
    void refresh();
    void remove();
    void repair();

    ClaudeIntegrationModel &m_model;
    Confirm m_confirm;
    StatusSymbol *m_statusSymbol;
    CaptionText *m_status;
    QPushButton *m_repair;
    QPointer<QDialog> m_sheet;
    QPushButton *m_remove;
    CaptionText *m_explanation;
    QWidget *m_report;
    StatusSymbol *m_reportSymbol;
    CaptionText *m_reportText;
    QToolButton *m_manualToggle;
    QWidget *m_manualSteps;
    bool m_removing = false;
};

} // namespace morvane
