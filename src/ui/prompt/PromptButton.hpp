#pragma once

// A button of the capture prompt: a label (and an optional quieter hint beside it) on a
// filled capsule, which is also its hit area; the pointing hand over it. It never takes
// the keyboard focus: the card it sits on cannot have it.

#include <optional>

#include <QColor>
#include <QFont>

#include "ui/shared/HoverButton.hpp"

namespace morvane {

class PromptButton : public HoverButton {
    Q_OBJECT

public:
    PromptButton(const QString &label, std::optional<QString> hint, QWidget *parent = nullptr);

    struct Look {
        QFont labelFont;
        QFont hintFont;
        QColor foreground;
        QColor fill;
    };
    void setLook(const Look &look);
    const Look &look() const { return m_look; }
    std::optional<QString> hint() const { return m_hint; }
    void setHint(std::optional<QString> hint);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    std::optional<QString> m_hint;
    Look m_look;
};

} // namespace morvane
