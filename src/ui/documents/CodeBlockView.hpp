#pragma once

// One fenced code block: a header with the language label and the copy button, a divider,
// and the coloured code in the code face, never wrapped, scrolling sideways. Always laid out
// left to right, on a raised panel.

#include "app/documents/CodeBlockPresenter.hpp"
#include "ui/documents/DocumentStyle.hpp"
#include "ui/shared/PanelBackground.hpp"

class QAbstractButton;
class QLabel;

namespace morvane {

class BlockTextView;
class HorizontalScroller;

class CodeBlockView : public PanelBackground {
    Q_OBJECT

public:
    CodeBlockView(const DocumentCodeBlock &block, const DocumentStyle &style,
                  QWidget *parent = nullptr, CodeBlockPresenter::Schedule schedule = {});

    CodeBlockPresenter &presenter() { return *m_presenter; }
    QString languageLabel() const;
    QAbstractButton *copyButton() const { return m_copyButton; }
    BlockTextView *codeView() const { return m_code; }
    HorizontalScroller *scroller() const { return m_scroller; }

private:
    CodeBlockPresenter *m_presenter;
    QLabel *m_label;
    QAbstractButton *m_copyButton;
    BlockTextView *m_code;
    HorizontalScroller *m_scroller;
};

} // namespace morvane
