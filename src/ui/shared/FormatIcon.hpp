#pragma once

// The glyph of a content format in a square of the caller's size, drawn in the foreground
// colour of the surrounding view (the WindowText colour of the widget's palette).

#include <QWidget>

#include "app/shared/IconContent.hpp"

class QPainter;

namespace morvane {

class FormatIcon : public QWidget {
    Q_OBJECT

public:
    FormatIcon(ContentFormat format, double size, QWidget *parent = nullptr);

    ContentFormat format() const { return m_format; }
    void setFormat(ContentFormat format);
    // Where the image is drawn inside the widget.
    QRectF imageRect() const;

    QSize sizeHint() const override;

    // The glyph in the square `square` in `colour`, for views that paint their own rows.
    static void paint(QPainter &painter, const QRectF &square, ContentFormat format,
                      const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ContentFormat m_format;
    double m_size;
};

} // namespace morvane
