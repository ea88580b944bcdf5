#include "ui/shared/RailButton.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

#include "ui/shared/KitSupport.hpp"

namespace morvane {

namespace {

// A rail button as assistive technology sees it: a push button that reports, through the
// selected and checked states, which entry of the rail is the current one.
class RailButtonAccessible final : public QAccessibleWidget {
public:
    explicit RailButtonAccessible(RailButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const auto *button = static_cast<const RailButton *>(widget());
        state.selectable = true;
        state.selected = button->isActive();
        state.checkable = true;
        state.checked = button->isActive();
        state.pressed = button->isDown();
        return state;
    }

    QStringList actionNames() const override
    {
        return widget()->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction() && widget()->isEnabled()) {
            static_cast<RailButton *>(widget())->click();
        }
    }
};

QAccessibleInterface *railButtonAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String(RailButton::staticMetaObject.className())) {
        if (auto *button = qobject_cast<RailButton *>(object)) {
            return new RailButtonAccessible(button);
        }
    }
    return nullptr;
}

} // namespace

RailButton::RailButton(bool isActive, const QString &help, Glyph glyph, QWidget *parent)
    : HoverButton(parent), m_isActive(isActive), m_glyph(std::move(glyph)),
      m_environment(new EnvironmentFollower(this))
{
    // The factory comes before anything that announces a change to assistive technology:
    // the first announcement makes and keeps the button's accessible interface, which
    // must then be the rail's own.
    static const bool installed = [] {
        QAccessible::installFactory(railButtonAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setFixedSize(28, 28);
    setToolTip(help);
    setAccessibleName(help);
    setCheckable(false);
    clickable(this);
}

RailButton::RailButton(const QString &symbol, bool isActive, const QString &help, QWidget *parent)
    : RailButton(
          isActive, help,
          [symbol](QPainter &painter, const QRectF &rect, const QColor &tint) {
              SymbolImage::paintTinted(painter, rect, symbol, tint);
          },
          parent)
{
}

void RailButton::setActive(bool active)
{
    if (active != m_isActive) {
        m_isActive = active;
        update();
        QAccessible::State changed;
        changed.selected = true;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void RailButton::paintEvent(QPaintEvent *)
{
    const MorvanePalette &palette = m_environment->environment().palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(0, 0, 28, 28);
    if (m_isActive) {
        painter.fillPath(roundedRect(frame, 7), color(palette.accentSoft));
    } else if (isHovering()) {
        painter.fillPath(roundedRect(frame, 7), color(palette.surfaceRaised));
    }
    // A symbol glyph is set at 13.5 points, the rail's glyph size.
    const double glyph = 13.5;
    const QRectF glyphRect(frame.center().x() - glyph / 2, frame.center().y() - glyph / 2, glyph,
                           glyph);
    if (m_glyph) {
        m_glyph(painter, glyphRect, color(m_isActive ? palette.accent : palette.textTertiary));
    }
}

} // namespace morvane
