/*
 * Turns a code block into what its view draws and runs the copy button. The label and the spans
 * both start from the block's language hint, and `color` maps a token class to a palette colour.
 * `copy` hands the code on, sets the copied mark and schedules the step that takes it away; the
 * button's text and symbol derive from that mark, so they need reading again on `copiedChanged`.
 */
#include "app/documents/CodeBlockPresenter.hpp"

#include <QTimer>

namespace morvane {

CodeBlockPresenter::CodeBlockPresenter(DocumentCodeBlock block, OnCopy onCopy, QObject *parent,
                                       Schedule schedule)
    : QObject(parent), m_block(std::move(block)), m_onCopy(std::move(onCopy)),
      m_schedule(std::move(schedule))
{
    // The default timer has this object as its context, so destroying the presenter drops the
    // steps still waiting. A supplied schedule has no such tie: its steps capture `this` and must
    // not run after the presenter is gone.
    if (!m_schedule) {
        m_schedule = [this](std::chrono::milliseconds delay, std::function<void()> step) {
            QTimer::singleShot(delay, this, std::move(step));
        };
    }
}

QString CodeBlockPresenter::languageLabel() const
{
    const auto hint = m_block.languageHint();
    return hint ? QString::fromStdString(*hint) : QStringLiteral("text");
}

std::vector<CodeSpan> CodeBlockPresenter::spans() const
{
    const auto hint = m_block.languageHint();
    return SyntaxHighlighter::spans(m_block.code,
                                    hint ? std::optional<std::string_view>(*hint) : std::nullopt);
}

SrgbColor CodeBlockPresenter::color(CodeToken token, const MorvanePalette &palette)
{
    switch (token) {
    case CodeToken::plain:
        return palette.textPrimary;
    case CodeToken::keyword:
        return palette.accent;
    case CodeToken::string:
        return palette.path;
    case CodeToken::comment:
        return palette.textTertiary;
    case CodeToken::number:
        return palette.hash;
    case CodeToken::type:
        return palette.branch;
    case CodeToken::added:
        return palette.positive;
    case CodeToken::removed:
        return palette.negative;
    case CodeToken::meta:
        return palette.command;
    }
    return palette.textPrimary;
}

QString CodeBlockPresenter::copyText() const
{
    return m_copied ? tr("Copied") : tr("Copy");
}

QString CodeBlockPresenter::copySymbol() const
{
    return m_copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc");
}

QString CodeBlockPresenter::copyToolTip()
{
    return tr("Copy this code block");
}

void CodeBlockPresenter::copy()
{
    if (m_onCopy) {
        m_onCopy(m_block.code);
    }
    // Each press gets its own number. With presses at 0 s and 1.0 s, the step at 1.6 s carries 1
    // while `m_press` is 2 and does nothing; the step at 2.6 s clears the mark.
    const unsigned press = ++m_press;
    if (!m_copied) {
        m_copied = true;
        emit copiedChanged();
    }
    m_schedule(copiedDuration, [this, press] {
        // An earlier press's time running out does not cut a later press's mark short.
        if (press != m_press || !m_copied) {
            return;
        }
        m_copied = false;
        emit copiedChanged();
    });
}

} // namespace morvane
