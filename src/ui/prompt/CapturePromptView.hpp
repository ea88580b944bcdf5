#pragma once

// The capture prompt's card: the header with the question and the skipped counter, the
// offer's title, preview and chips, the completion note and the warning, Dismiss and
// Keep, and the bar of the offer's lifetime. Draws what `CapturePromptContent` says.

#include <functional>
#include <vector>

#include "app/prompt/CapturePromptContent.hpp"
#include "ui/shared/PanelBackground.hpp"

class QHBoxLayout;
class QLabel;

namespace morvane {

class EnvironmentFollower;
class MetaChip;
class PixelGlyph;
class PromptButton;
class PromptNoteRow;
class WrappedText;

class CapturePromptView : public PanelBackground {
    Q_OBJECT

public:
    explicit CapturePromptView(QWidget *parent = nullptr);

    void setContent(const CapturePromptContent &content);
    // A step of the countdown: moves the bar and touches nothing else on the card.
    void setRemaining(std::optional<double> remaining);
    const CapturePromptContent &content() const { return m_content; }

    std::function<void()> onKeep;
    std::function<void()> onDismiss;

    // The parts, for tests and the accessibility tree.
    QLabel *skippedLabel() const { return m_skipped; }
    WrappedText *titleText() const { return m_title; }
    WrappedText *previewText() const { return m_preview; }
    const std::vector<MetaChip *> &chips() const { return m_chips; }
    PromptNoteRow *completionNote() const { return m_note; }
    PromptNoteRow *warning() const { return m_warning; }
    PromptButton *keepButton() const { return m_keep; }
    PromptButton *dismissButton() const { return m_dismiss; }
    QWidget *lifetimeBar() const;

private:
    class LifetimeBar;
    void applyLook();
    void rebuildChips();

    CapturePromptContent m_content;
    EnvironmentFollower *m_environment;
    PixelGlyph *m_glyph;
    QLabel *m_question;
    QLabel *m_skipped;
    QWidget *m_divider;
    WrappedText *m_title;
    WrappedText *m_preview;
    QHBoxLayout *m_chipRow;
    std::vector<MetaChip *> m_chips;
    PromptNoteRow *m_note;
    PromptNoteRow *m_warning;
    PromptButton *m_dismiss;
    PromptButton *m_keep;
    LifetimeBar *m_bar;
};

} // namespace morvane
