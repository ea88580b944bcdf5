#pragma once

// The popover of the rail button for Claude's answers: where the answers are read from,
// the switch for watching them, and what is wrong when the projects folder is missing or
// the hot key is taken. A transient window: a click elsewhere closes it, and a click on
// its button also keeps the last answer, as the button's click does.

#include <vector>

#include <QWidget>

namespace morvane {

class ClaudeCaptureRailPresenter;
class EnvironmentFollower;
class GlassSwitch;
class PromptNoteRow;
class WrappedText;

class ClaudeAnswerPopover : public QWidget {
    Q_OBJECT

public:
    static constexpr int popoverWidth = 268;

    explicit ClaudeAnswerPopover(ClaudeCaptureRailPresenter &presenter, QWidget *parent = nullptr);

    // Shows the popover beside `anchor`, level with it, on its trailing side.
    void showBeside(const QWidget &anchor);

    GlassSwitch *watchSwitch() const { return m_switch; }
    WrappedText *pathLine() const { return m_path; }
    WrappedText *caption() const { return m_caption; }
    const std::vector<PromptNoteRow *> &warnings() const { return m_warnings; }

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // A press on the rail button closes the popover and is the button's click.
    void mousePressEvent(QMouseEvent *event) override;

private:
    void refresh();
    void applyLook();

    ClaudeCaptureRailPresenter &m_presenter;
    EnvironmentFollower *m_environment;
    WrappedText *m_title;
    WrappedText *m_explanation;
    std::vector<QWidget *> m_dividers;
    WrappedText *m_sourceHeading;
    QWidget *m_sourceIcon;
    WrappedText *m_sourceName;
    WrappedText *m_path;
    GlassSwitch *m_switch;
    WrappedText *m_caption;
    std::vector<PromptNoteRow *> m_warnings;
    bool m_pathMissing = false;
};

} // namespace morvane
