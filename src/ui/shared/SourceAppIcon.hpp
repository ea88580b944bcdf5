#pragma once

// Which application a clip came from, in a square of the caller's size: the installed
// application's own icon, else a brand mark in full colour at 0.86 of the square, else the
// neutral "app.dashed" glyph in the surrounding foreground colour.

#include <optional>

#include <QIcon>
#include <QWidget>

#include "app/shared/IconContent.hpp"

class QPainter;

namespace morvane {

class SourceAppIcon : public QWidget {
    Q_OBJECT

public:
    SourceAppIcon(std::optional<QString> bundleIdentifier, std::optional<QString> name, double size,
                  QWidget *parent = nullptr);

    // The installed application's icon, asked of the desktop once per id for the process.
    static std::optional<QIcon> icon(const std::optional<QString> &bundleIdentifier);
    static std::optional<QString> brandMark(const std::optional<QString> &bundleIdentifier,
                                            const std::optional<QString> &name);

    const SourceAppIconRule::Content &content() const { return m_content; }

    QSize sizeHint() const override;

    // What `content` shows in the square `square`, a glyph in `foreground`; for views that
    // paint their own rows.
    static void paint(QPainter &painter, const QRectF &square,
                      const SourceAppIconRule::Content &content, const QColor &foreground);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_size;
    SourceAppIconRule::Content m_content;
};

} // namespace morvane
