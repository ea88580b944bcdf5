#pragma once

// A one-pixel line in the palette's border colour, across (horizontal) or down (vertical).

#include <QWidget>

namespace morvane {

class EnvironmentFollower;

class Divider : public QWidget {
    Q_OBJECT

public:
    explicit Divider(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    EnvironmentFollower *m_environment;
};

} // namespace morvane
