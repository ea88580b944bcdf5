#pragma once

// One context sample as a capsule bar split into input, output, cache-read and cache-write
// tokens, with the totals above it, an optional legend and a footer of the share used and
// the tokens remaining.

#include <QWidget>

#include "core/claude/domain/ClaudeContextSnapshot.hpp"

namespace morvane {

class EnvironmentFollower;

class ContextSegmentedBar : public QWidget {
    Q_OBJECT

public:
    ContextSegmentedBar(ClaudeContextSnapshot snapshot, bool showsLegend, double zoom,
                        QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ClaudeContextSnapshot m_snapshot;
    bool m_showsLegend;
    double m_zoom;
    EnvironmentFollower *m_environment;
};

} // namespace morvane
