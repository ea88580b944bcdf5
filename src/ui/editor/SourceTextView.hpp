#pragma once

// The plain-text editor of an open file. Every edit, typed or a whole replacement from
// outside, is one command on the file's own undo stack (kept by the registry while the file
// stays open), so closing and reopening the editor keeps the history and two files never mix
// theirs. Copies carry the file's own line ending. Lines are coloured by the shared code
// highlighter when the file's extension names a language it knows, but for lines of more than
// 10,000 characters. The caret is drawn in the theme's accent, blinking at the desktop's rate
// while the editor has the focus.

#include <optional>
#include <string>

#include <QColor>
#include <QPlainTextEdit>

#include "core/files/FileTextCodec.hpp"
#include "core/settings/MorvanePalette.hpp"
#include "core/settings/TextScale.hpp"

class QUndoStack;

namespace morvane {

class SourceTextView : public QPlainTextEdit {
    Q_OBJECT

public:
    SourceTextView(QUndoStack *history, const QString &text, FileLineEnding lineEnding,
                   std::optional<std::string> language, const MorvanePalette &palette,
                   QWidget *parent = nullptr);

    // Shows `text`; when it differs from what is shown, the whole change is one undo step.
    void setText(const QString &text);
    void setLineEnding(FileLineEnding lineEnding) { m_lineEnding = lineEnding; }
    // Recolours at once; the same palette again changes nothing.
    void applyPalette(const MorvanePalette &palette);
    // The text size follows the user's text scale (12.5 points at 100 %); the editor takes it
    // from its window's environment and follows its changes.
    void applyTextScale(TextScale scale);
    QUndoStack *history() const { return m_history; }
    // The whole text exactly as edited, lines ended by LF.
    QString text() const;
    // The colour the caret is drawn in.
    QColor caretColor() const { return m_caretColor; }

signals:
    // The whole text after an edit made in the editor (typing, undo, redo, a replacement).
    void textEdited(const QString &text);

protected:
    QMimeData *createMimeDataFromSelection() const override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    friend class TextEditCommand;
    void recordChange(int position, int removed, int added);
    void applyEdit(int position, int removeLength, const QString &insert);
    QString plainText(int from, int to) const;
    // Shows the caret at once and starts its blink again (after a move or a focus change).
    void restartCaret();
    QRect caretRect() const;

    QUndoStack *m_history;
    FileLineEnding m_lineEnding;
    std::optional<MorvanePalette> m_appliedPalette;
    std::optional<TextScale> m_textScale; // the scale the font was last made for
    QString m_shadow;                     // the text as the history last saw it
    bool m_applying = false;
    QColor m_caretColor;
    bool m_caretShown = false;
    int m_caretTimer = 0;
    QRect m_paintedCaret;
};

} // namespace morvane
