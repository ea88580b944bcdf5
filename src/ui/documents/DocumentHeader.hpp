#pragma once

// The strip above a clip: its title, the library's status line, and the five action
// buttons (edit, always off for a clip; copy; paste back; favourite; delete).

#include <QWidget>

#include "app/documents/ReadingPaneSource.hpp"

class QLabel;
class QAbstractButton;

namespace morvane {

class ElidedLabel;

class DocumentHeader : public QWidget {
    Q_OBJECT

public:
    DocumentHeader(ReadingPaneSource &source, const ClipSummary &clip, QWidget *parent = nullptr);

    ElidedLabel *titleLabel() const { return m_title; }
    QLabel *statusLabel() const { return m_status; }
    // The five buttons, left to right.
    const std::vector<QAbstractButton *> &buttons() const { return m_buttons; }

private:
    ReadingPaneSource &m_source;
    ElidedLabel *m_title;
    QLabel *m_status;
    std::vector<QAbstractButton *> m_buttons;
};

} // namespace morvane
