#pragma once

// Plain text wrapped to the width it is given, optionally cut to a number of lines (the
// last shown line then ends in "…"). Its height follows its width.

#include <QColor>
#include <QFont>
#include <QWidget>

namespace morvane {

class WrappedText : public QWidget {
    Q_OBJECT

public:
    // `maxLines` 0: as many lines as the text needs.
    explicit WrappedText(int maxLines = 0, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void setLook(const QFont &font, const QColor &color);
    QColor color() const { return m_color; }
    // The lines shown at `width`, the last one cut when the text had more.
    QStringList shownLines(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    int m_maxLines;
    QFont m_font;
    QColor m_color;
};

} // namespace morvane
