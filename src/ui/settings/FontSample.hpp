#pragma once

// The sample button of a type row: "Aa" and, 6 to its right, the Hebrew letter alef in the
// secondary colour, both in the row's faces at 15. At least 44 wide; the whole rectangle
// takes clicks.

#include <QFont>

#include "core/settings/FontSelection.hpp"
#include "ui/shared/HoverButton.hpp"

namespace morvane {

class EnvironmentFollower;

class FontSample : public HoverButton {
    Q_OBJECT

public:
    explicit FontSample(QWidget *parent = nullptr);

    void setSelection(const FontSelection &selection);
    const FontSelection &selection() const { return m_selection; }
    QFont sampleFont() const { return m_font; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

private:
    FontSelection m_selection;
    QFont m_font;
    EnvironmentFollower *m_environment;
};

} // namespace morvane
