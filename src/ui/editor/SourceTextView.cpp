#include "ui/editor/SourceTextView.hpp"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QPainter>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <QUndoCommand>
#include <QUndoStack>

#include "app/documents/CodeBlockPresenter.hpp"
#include "app/editor/SourceEditorText.hpp"
#include "app/settings/ViewEnvironment.hpp"
#include "core/rendering/SyntaxHighlighter.hpp"
#include "core/settings/Typography.hpp"
#include "platform/settings/MorvaneFont.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {

namespace {

constexpr int editCommandId = 0x5e17;

// A line longer than this (a minified file's one line) is left uncoloured: it would carry a
// colour run for every token, and the text layout takes the runs in one at a time, each move
// of memory as long as the runs before it, so a line of a few megabytes held the window for
// minutes. Such a line also keeps its shaping once laid out (`keepShaped`).
constexpr int longLine = 10'000;

// Keeps the shaping of a line too long to colour. A text layout lets go of its shaping once
// laid out, and finding the caret's place or drawing a line takes the whole line in again:
// with a line of a few megabytes every blink of the caret cost most of a second. The memory
// is what laying the line out takes anyway.
void keepShaped(const QTextBlock &block)
{
    if (block.isValid() && block.length() > longLine && !block.layout()->cacheEnabled()) {
        block.layout()->setCacheEnabled(true);
    }
}

// Colours each line on its own, so a keystroke re-highlights only the line it touched.
class LineHighlighter : public QSyntaxHighlighter {
public:
    LineHighlighter(QTextDocument *document, std::string language, const MorvanePalette &palette)
        : QSyntaxHighlighter(document), m_language(std::move(language)), m_palette(palette)
    {
    }

    void setPalette(const MorvanePalette &palette)
    {
        m_palette = palette;
        rehighlight();
    }

protected:
    void highlightBlock(const QString &text) override
    {
        if (text.size() > longLine) {
            return;
        }
        const std::string utf8 = text.toStdString();
        int offset = 0;
        for (const CodeSpan &span : SyntaxHighlighter::spans(utf8, m_language)) {
            const int length = static_cast<int>(QString::fromStdString(span.text).size());
            if (span.token != CodeToken::plain) {
                setFormat(offset, length, color(CodeBlockPresenter::color(span.token, m_palette)));
            }
            offset += length;
        }
    }

private:
    std::string m_language;
    MorvanePalette m_palette;
};

} // namespace

// One edit of the text: what was removed at a position and what took its place. Consecutive
// typed characters on one line merge into one step, as a typist expects.
class TextEditCommand : public QUndoCommand {
public:
    TextEditCommand(SourceTextView *view, int position, QString removed, QString added)
        : m_view(view), m_position(position), m_removed(std::move(removed)),
          m_added(std::move(added))
    {
    }

    int id() const override { return editCommandId; }

    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = static_cast<const TextEditCommand *>(other);
        const bool typing = m_removed.isEmpty() && next->m_removed.isEmpty() &&
                            next->m_added.size() == 1 && next->m_added != QStringLiteral("\n");
        if (!typing || next->m_position != m_position + m_added.size() ||
            m_added.endsWith(QLatin1Char('\n'))) {
            return false;
        }
        m_added += next->m_added;
        return true;
    }

    void undo() override
    {
        if (m_view != nullptr) {
            m_view->applyEdit(m_position, static_cast<int>(m_added.size()), m_removed);
        }
    }

    void redo() override
    {
        // The first redo comes from the push, after the edit already happened in the view.
        if (m_pushed) {
            m_pushed = false;
            return;
        }
        if (m_view != nullptr) {
            m_view->applyEdit(m_position, static_cast<int>(m_removed.size()), m_added);
        }
    }

    void retarget(SourceTextView *view) { m_view = view; }

private:
    SourceTextView *m_view;
    int m_position;
    QString m_removed;
    QString m_added;
    bool m_pushed = true;
};

SourceTextView::SourceTextView(QUndoStack *history, const QString &text, FileLineEnding lineEnding,
                               std::optional<std::string> language, const MorvanePalette &palette,
                               QWidget *parent)
    : QPlainTextEdit(parent), m_history(history), m_lineEnding(lineEnding)
{
    // The file's own stack holds the history; the document keeps none of its own.
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(false);
    setAccessibleName(QStringLiteral("Editor"));
    // Qt draws its caret in the text colour; this view draws its own in the accent.
    setCursorWidth(0);
    document()->setDocumentMargin(10);
    setPlainText(text);
    m_shadow = text;
    if (language) {
        auto *highlighter = new LineHighlighter(document(), *language, palette);
        highlighter->setObjectName(QStringLiteral("lineHighlighter"));
    }
    applyPalette(palette);
    auto *environment = new EnvironmentFollower(this);
    connect(environment, &EnvironmentFollower::changed, this,
            [this, environment] { applyTextScale(environment->environment().typography().scale); });
    applyTextScale(environment->environment().typography().scale);
    // Commands made by an earlier editor of the same file now act on this one.
    for (int i = 0; i < m_history->count(); ++i) {
        if (auto *command = dynamic_cast<TextEditCommand *>(
                const_cast<QUndoCommand *>(m_history->command(i)))) {
            command->retarget(this);
        }
    }
    connect(
        document(), &QTextDocument::contentsChange, this,
        [this](int position, int removed, int added) { recordChange(position, removed, added); });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &SourceTextView::restartCaret);
    connect(this, &QPlainTextEdit::updateRequest, this, [this] {
        if (hasFocus()) {
            viewport()->update(caretRect());
        }
    });
}

QRect SourceTextView::caretRect() const
{
    keepShaped(textCursor().block());
    const QRect at = cursorRect();
    return {at.left(), at.top(), 1, at.height()};
}

void SourceTextView::restartCaret()
{
    if (m_caretTimer != 0) {
        killTimer(m_caretTimer);
        m_caretTimer = 0;
    }
    m_caretShown = hasFocus() && !isReadOnly();
    const int flash = QApplication::cursorFlashTime();
    if (m_caretShown && flash > 0) {
        m_caretTimer = startTimer(flash / 2);
    }
    viewport()->update(m_paintedCaret);
    viewport()->update(caretRect());
}

void SourceTextView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_caretTimer) {
        QPlainTextEdit::timerEvent(event);
        return;
    }
    m_caretShown = !m_caretShown;
    viewport()->update(caretRect());
}

void SourceTextView::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    restartCaret();
}

void SourceTextView::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    restartCaret();
}

void SourceTextView::paintEvent(QPaintEvent *event)
{
    const QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock();
         block.isValid() &&
         blockBoundingGeometry(block).translated(offset).top() < event->rect().bottom();
         block = block.next()) {
        keepShaped(block);
    }
    QPlainTextEdit::paintEvent(event);
    m_paintedCaret = {};
    if (!m_caretShown || !hasFocus() || isReadOnly()) {
        return;
    }
    const QRect caret = caretRect();
    if (!event->rect().intersects(caret)) {
        return;
    }
    QPainter painter(viewport());
    painter.fillRect(caret, m_caretColor);
    m_paintedCaret = caret;
}

QString SourceTextView::plainText(int from, int to) const
{
    // The document's own plain text turns no-break spaces into spaces and line separators
    // into line feeds; the file's text keeps every character as it was.
    QTextCursor cursor(document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    return cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

QString SourceTextView::text() const
{
    return plainText(0, document()->characterCount() - 1);
}

void SourceTextView::recordChange(int position, int removed, int added)
{
    if (m_applying) {
        return;
    }
    const int length = document()->characterCount() - 1;
    QString removedText;
    QString addedText;
    if (position >= 0 && position + removed <= m_shadow.size() && position + added <= length &&
        m_shadow.size() - removed + added == length) {
        // Only the changed span is read, so a keystroke costs the same in a large file.
        removedText = m_shadow.mid(position, removed);
        addedText = plainText(position, position + added);
    } else {
        // The document may report a change that reaches over its closing block; fall back to
        // the smallest span that covers the difference.
        const QString now = text();
        const QString &before = m_shadow;
        int start = 0;
        while (start < before.size() && start < now.size() && before[start] == now[start]) {
            ++start;
        }
        int end = 0;
        while (end < before.size() - start && end < now.size() - start &&
               before[before.size() - 1 - end] == now[now.size() - 1 - end]) {
            ++end;
        }
        position = start;
        removedText = before.mid(start, before.size() - start - end);
        addedText = now.mid(start, now.size() - start - end);
    }
    // A change of formats only (the highlighter's) reports the same text again.
    if (removedText == addedText) {
        return;
    }
    m_shadow.replace(position, removedText.size(), addedText);
    m_history->push(new TextEditCommand(this, position, removedText, addedText));
    emit textEdited(m_shadow);
}

void SourceTextView::applyEdit(int position, int removeLength, const QString &insert)
{
    m_applying = true;
    QTextCursor cursor(document());
    cursor.setPosition(position);
    cursor.setPosition(position + removeLength, QTextCursor::KeepAnchor);
    cursor.insertText(insert);
    m_applying = false;
    setTextCursor(cursor);
    m_shadow = text();
    emit textEdited(m_shadow);
}

void SourceTextView::setText(const QString &text)
{
    if (text == m_shadow) {
        return;
    }
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    m_applying = true;
    cursor.insertText(text);
    m_applying = false;
    auto *command = new TextEditCommand(this, 0, m_shadow, text);
    m_shadow = text;
    m_history->push(command);
    emit textEdited(text);
}

void SourceTextView::applyPalette(const MorvanePalette &palette)
{
    if (m_appliedPalette == palette) {
        return;
    }
    m_appliedPalette = palette;
    QPalette colours = this->palette();
    colours.setColor(QPalette::Base, color(palette.canvas));
    colours.setColor(QPalette::Window, color(palette.canvas));
    colours.setColor(QPalette::Text, color(palette.textPrimary));
    colours.setColor(QPalette::Highlight, color(palette.selection));
    colours.setColor(QPalette::HighlightedText, color(palette.textPrimary));
    setPalette(colours);
    m_caretColor = color(palette.accent);
    viewport()->update(caretRect());
    if (auto *highlighter = document()->findChild<LineHighlighter *>()) {
        highlighter->setPalette(palette);
    }
}

void SourceTextView::applyTextScale(TextScale scale)
{
    if (m_textScale == scale) {
        return;
    }
    m_textScale = scale;
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    MorvaneFont::setSize(font, Typography::roundedToHalfPoint(12.5 * scale.multiplier()));
    setFont(font);
}

QMimeData *SourceTextView::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    const QString selected =
        textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    data->setText(SourceEditorText::copiedText({selected}, m_lineEnding));
    return data;
}

void SourceTextView::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::Undo) {
        m_history->undo();
        return;
    }
    if (event == QKeySequence::Redo) {
        m_history->redo();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

} // namespace morvane
