#include "ui/editor/SourceTextView.hpp"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <QUndoCommand>
#include <QUndoStack>

#include "app/documents/CodeBlockPresenter.hpp"
#include "app/editor/SourceEditorText.hpp"
#include "core/rendering/SyntaxHighlighter.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {

namespace {

constexpr int editCommandId = 0x5e17;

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
    document()->setDocumentMargin(10);
    setPlainText(text);
    m_shadow = text;
    if (language) {
        auto *highlighter = new LineHighlighter(document(), *language, palette);
        highlighter->setObjectName(QStringLiteral("lineHighlighter"));
    }
    applyPalette(palette);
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
}

void SourceTextView::recordChange(int position, int removed, int added)
{
    if (m_applying) {
        return;
    }
    const QString now = toPlainText();
    QString before = m_shadow;
    // The document may report a change that reaches over its closing block; fall back to
    // the smallest span that covers the difference.
    if (position < 0 || position + removed > before.size() || position + added > now.size() ||
        before.size() - removed + added != now.size()) {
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
        removed = static_cast<int>(before.size()) - start - end;
        added = static_cast<int>(now.size()) - start - end;
    }
    if (removed == 0 && added == 0) {
        return;
    }
    auto *command = new TextEditCommand(this, position, before.mid(position, removed),
                                        now.mid(position, added));
    m_shadow = now;
    m_history->push(command);
    emit textEdited(now);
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
    m_shadow = toPlainText();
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
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(12.5);
    setFont(font);
    QPalette colours = this->palette();
    colours.setColor(QPalette::Base, color(palette.canvas));
    colours.setColor(QPalette::Window, color(palette.canvas));
    colours.setColor(QPalette::Text, color(palette.textPrimary));
    colours.setColor(QPalette::Highlight, color(palette.selection));
    colours.setColor(QPalette::HighlightedText, color(palette.textPrimary));
    setPalette(colours);
    if (auto *highlighter = document()->findChild<LineHighlighter *>()) {
        highlighter->setPalette(palette);
    }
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
