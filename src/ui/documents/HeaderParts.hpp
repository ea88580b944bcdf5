#pragma once

// The pieces the clip header and the file header share: a one-line title whose tooltip is
// always a fixed text (the stored title, or the file's path), and the library's status line
// that fades in and out over 0.15 s as the message comes and goes.

#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>

#include "app/documents/ReadingPaneSource.hpp"
#include "core/document/TextDirection.hpp"
#include "ui/shared/ElidedLabel.hpp"

namespace morvane {

class HeaderTitle final : public ElidedLabel {
    Q_OBJECT

public:
    // 13.5 semibold in the primary text colour, laid out in `direction`.
    HeaderTitle(const QString &text, TextDirection direction, const QString &toolTip,
                QWidget *parent);

    QString fixedToolTip() const { return m_toolTip; }

protected:
    bool event(QEvent *event) override;

private:
    QString m_toolTip;
};

class HeaderStatusLine final : public QLabel {
    Q_OBJECT

public:
    HeaderStatusLine(ReadingPaneSource &source, QWidget *parent);

private:
    void showStatus();

    ReadingPaneSource &m_source;
    // Guarded: a fade stopped and deleted on the way must never be touched again.
    QPointer<QPropertyAnimation> m_fade;
};

} // namespace morvane
