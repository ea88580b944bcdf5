#pragma once

// One chip of the collection bar: the collection's symbol and name in a capsule, accent on
// an accent-soft ground with a faint accent outline while it is the filter. Also the bar's
// trailing "plus" button, which has a symbol and no name.

#include <QColor>

#include "ui/shared/HoverButton.hpp"

namespace morvane {

class EnvironmentFollower;

class CollectionChip final : public HoverButton {
    Q_OBJECT

public:
    // An empty name makes the new-collection button.
    CollectionChip(const QString &symbol, const QString &name, QWidget *parent = nullptr);

    QString name() const { return m_name; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

private:
    bool isPlus() const { return m_name.isEmpty(); }
    QFont nameFont() const;

    QString m_symbol;
    QString m_name;
    bool m_selected = false;
    EnvironmentFollower *m_environment;
};

} // namespace morvane
