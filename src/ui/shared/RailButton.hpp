#pragma once

// A square button of the utility rail: a 28 × 28 glyph button, accent on a soft accent
// ground when it is the current entry, tertiary otherwise with a raised ground under the
// pointer. The glyph is a system symbol or any painter the caller gives.

#include <functional>

#include "ui/shared/HoverButton.hpp"

namespace morvane {

class EnvironmentFollower;

class RailButton : public HoverButton {
    Q_OBJECT

public:
    // Paints the glyph into the rectangle in the colour given.
    using Glyph = std::function<void(QPainter &, const QRectF &, const QColor &)>;

    RailButton(bool isActive, const QString &help, Glyph glyph, QWidget *parent = nullptr);
    RailButton(const QString &symbol, bool isActive, const QString &help,
               QWidget *parent = nullptr);

    bool isActive() const { return m_isActive; }
    void setActive(bool active);

    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_isActive;
    Glyph m_glyph;
    EnvironmentFollower *m_environment;
};

} // namespace morvane
