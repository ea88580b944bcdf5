#pragma once

// The small icon button of headers and rows: a 24 × 24 symbol button, secondary text colour
// unless tinted, with a raised ground under the pointer. The whole square takes clicks.

#include <optional>

#include "ui/shared/HoverButton.hpp"
#include <QColor>

namespace morvane {

class EnvironmentFollower;

class IconButton : public HoverButton {
    Q_OBJECT

public:
    IconButton(const QString &symbol, const QString &help, std::optional<QColor> tint,
               QWidget *parent = nullptr);

    // The symbol's colour: the tint, or the palette's secondary text colour.
    QColor symbolColor() const;

    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

private:
    QString m_symbol;
    std::optional<QColor> m_tint;
    EnvironmentFollower *m_environment;
};

} // namespace morvane
