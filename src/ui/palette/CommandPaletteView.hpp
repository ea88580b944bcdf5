#pragma once

// The palette's panel: the search field, a divider and the rows (or the empty hint). It
// hands keys, clicks and hovering to its presenter and draws what the presenter holds.

#include <QWidget>

class QLineEdit;
class QListView;
class QStackedWidget;
class QVariantAnimation;

namespace morvane {

class CommandPalette;
class EnvironmentFollower;

class CommandPaletteView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int panelWidth = 560;
    static constexpr int panelHeight = 420;
    static constexpr double cornerRadius = 12;

    explicit CommandPaletteView(CommandPalette &presenter, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    QListView *results() const { return m_results; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyEnvironment();
    void showRowsOrHint();
    // Scrolls the highlighted row to the middle of the list, eased out over 0.1 s.
    void centreHighlightedRow();

    CommandPalette &m_presenter;
    EnvironmentFollower *m_environment;
    QLineEdit *m_field;
    QListView *m_results;
    QStackedWidget *m_stack;
    QWidget *m_searchIcon;
    QWidget *m_empty;
    QVariantAnimation *m_scroll;
};

} // namespace morvane
