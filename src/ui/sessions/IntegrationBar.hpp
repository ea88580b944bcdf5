#pragma once

// The bar over the foot of the split view that says whether the sessions are watched and
// opens the install sheet.

#include <functional>

#include "ui/shared/PanelBackground.hpp"

class QPushButton;

namespace morvane {

class SessionsWorkspacePresenter;
class SessionLabel;
class SymbolLabel;

class IntegrationBar : public PanelBackground {
    Q_OBJECT

public:
    IntegrationBar(SessionsWorkspacePresenter &presenter, double zoom, QWidget *parent = nullptr);

    QString text() const;
    QPushButton *button() const { return m_button; }

private:
    void refresh();
    void restyleButton();

    SessionsWorkspacePresenter &m_presenter;
    double m_zoom;
    SymbolLabel *m_symbol;
    SessionLabel *m_text;
    QPushButton *m_button;
};

} // namespace morvane
