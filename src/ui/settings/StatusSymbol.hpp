#pragma once

// A status line's symbol, drawn in a colour read from the palette, sized to the line it
// stands by.

#include <functional>

#include <QWidget>

#include "core/settings/MorvanePalette.hpp"

namespace morvane {

class EnvironmentFollower;

class StatusSymbol : public QWidget {
    Q_OBJECT

public:
    using Tint = std::function<QColor(const MorvanePalette &)>;

    explicit StatusSymbol(double points = 12, QWidget *parent = nullptr);

    void setSymbol(const QString &symbol, Tint tint);
    const QString &symbol() const { return m_symbol; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    Tint m_tint;
    EnvironmentFollower *m_environment;
};

} // namespace morvane
