#pragma once

// What a code block of a document shows: its language label, its coloured runs, and the
// copy button's label, which reads "Copied" for 1.6 s after the latest press.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "core/document/ClaudeDocument.hpp"
#include "core/rendering/SyntaxHighlighter.hpp"
#include "core/settings/MorvanePalette.hpp"

namespace morvane {

class CodeBlockPresenter : public QObject {
    Q_OBJECT

public:
    using Schedule = std::function<void(std::chrono::milliseconds, std::function<void()>)>;
    using OnCopy = std::function<void(const std::string &)>;

    static constexpr std::chrono::milliseconds copiedDuration{1600};

    // `schedule` runs a step later on this thread (a single-shot timer unless a test drives
    // the steps).
    CodeBlockPresenter(DocumentCodeBlock block, OnCopy onCopy, QObject *parent = nullptr,
                       Schedule schedule = {});

    const DocumentCodeBlock &block() const { return m_block; }
    // The fence's language word, lower-cased; "text" when the fence names none.
    QString languageLabel() const;
    std::vector<CodeSpan> spans() const;
    static SrgbColor color(CodeToken token, const MorvanePalette &palette);

    bool isCopied() const { return m_copied; }
    QString copyText() const;
    QString copySymbol() const;
    static QString copyToolTip();

    // Hands the exact code to the copy callback and shows "Copied". A press while the mark
    // shows restarts its time, so the mark always lasts the full time after the latest press.
    void copy();

signals:
    void copiedChanged();

private:
    DocumentCodeBlock m_block;
    OnCopy m_onCopy;
    Schedule m_schedule;
    bool m_copied = false;
    unsigned m_press = 0;
};

} // namespace morvane
