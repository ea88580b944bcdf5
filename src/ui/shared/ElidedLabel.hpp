#pragma once

// One line of plain text cut to the width it is given, at its head ("…name.md"), middle
// ("/home/…/name.md") or tail ("A long ti…"). The whole text stays the accessible name
// and, when cut, the tooltip.

#include <QWidget>

namespace morvane {

// The text on one line, each line break a space: a line break in outside text would
// otherwise break a row drawn to be one line high.
QString oneLine(const QString &text);

class ElidedLabel : public QWidget {
    Q_OBJECT

public:
    explicit ElidedLabel(const QString &text = {}, Qt::TextElideMode mode = Qt::ElideRight,
                         QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    Qt::TextElideMode elideMode() const { return m_mode; }
    void setElideMode(Qt::TextElideMode mode);
    // The text as it shows at the current width.
    QString shownText() const;
    bool isElided() const { return shownText() != m_text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refreshToolTip();

    QString m_text;
    Qt::TextElideMode m_mode;
};

} // namespace morvane
