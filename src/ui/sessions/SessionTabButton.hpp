#pragma once

// One title of the detail's tab bar: medium and primary with an accent line under it when
// selected, regular and tertiary otherwise; the whole padded label is the hit area.

#include <QAbstractButton>

namespace morvane {

class EnvironmentFollower;

class SessionTabButton : public QAbstractButton {
    Q_OBJECT

public:
    SessionTabButton(const QString &title, double zoom, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont titleFont() const;

    double m_zoom;
    EnvironmentFollower *m_environment;
};

} // namespace morvane
