#pragma once

// A session's status as a small glyph in a square: a filled dot (active), an open ring
// (waiting on the user), an outline (idle, unknown) or a bar (ended).

#include <QWidget>

#include "core/claude/domain/ClaudeSession.hpp"
#include "core/settings/MorvanePalette.hpp"

class QPainter;

namespace morvane {

class EnvironmentFollower;

class StatusDot : public QWidget {
    Q_OBJECT

public:
    // `size` in points, already zoomed.
    StatusDot(ClaudeSessionStatus status, double size, QWidget *parent = nullptr);

    void setStatus(const ClaudeSessionStatus &status);

    // The glyph in the square `rect`, for views that paint their own rows.
    static void paint(QPainter &painter, const QRectF &rect, const ClaudeSessionStatus &status,
                      const MorvanePalette &palette);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ClaudeSessionStatus m_status;
    EnvironmentFollower *m_environment;
};

} // namespace morvane
