#pragma once

// A small count on a raised capsule with a hairline outline (the size of a task section).

#include "ui/sessions/SessionLabel.hpp"

namespace morvane {

class CountBadge : public SessionLabel {
    Q_OBJECT
public:
    CountBadge(const QString &count, double zoom, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_zoom;
};

} // namespace morvane
