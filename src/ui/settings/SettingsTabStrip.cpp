/*
 * Clicks and calls from code both go through setSelection(), which checks the item, moves the
 * highlight and then announces the tab. The highlight is painted on the strip itself, beneath the
 * child items. Its x comes from the animated value and the rest from the selected item's geometry,
 * so it has to be placed again whenever the layout may have moved the items.
 */
#include "ui/settings/SettingsTabStrip.hpp"

#include <QHBoxLayout>
#include <QPainter>

#include "app/shared/Motion.hpp"
#include "ui/settings/SettingsTabItem.hpp"
#include "ui/shared/AnimatedValue.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {

SettingsTabStrip::SettingsTabStrip(bool animates, QWidget *parent)
    : QWidget(parent), m_animates(animates), m_highlightX(new AnimatedValue(0, this)),
      m_environment(new EnvironmentFollower(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->setSpacing(2);
    layout->addStretch();
    for (const SettingsTab tab : SettingsTabs::all) {
        auto *item = new SettingsTabItem(tab, this);
        // The enum value serves as the index, so the tabs' values must stay within 0 to 4 unless
        // the array grows with them.
        m_items[static_cast<std::size_t>(tab)] = item;
        layout->addWidget(item, 0, Qt::AlignVCenter);
        connect(item, &QAbstractButton::clicked, this, [this, tab] { setSelection(tab); });
    }
    layout->addStretch();
    // Checked directly, because setSelection() would return early for the tab that is already
    // selected. No signal is sent for this first selection.
    item(m_selection)->setChecked(true);
    connect(m_highlightX, &AnimatedValue::changed, this, qOverload<>(&QWidget::update));
    connect(m_environment, &EnvironmentFollower::changed, this, qOverload<>(&QWidget::update));
}

SettingsTabItem *SettingsTabStrip::item(SettingsTab tab) const
{
    return m_items[static_cast<std::size_t>(tab)];
}

void SettingsTabStrip::setSelection(SettingsTab tab)
{
    // Selecting the current tab again sends no signal, so listeners do not rebuild its pane.
    if (tab == m_selection) {
        return;
    }
    // Must be set before the highlight moves, as highlightTarget() looks up the selected item
    // through it.
    m_selection = tab;
    item(tab)->setChecked(true);
    moveHighlight(m_animates && !m_environment->environment().accessibility().reduceMotion);
    emit selectionChanged(tab);
}

double SettingsTabStrip::highlightTarget() const
{
    return item(m_selection)->geometry().x();
}

// Only x slides; y, width and height are those of the newly selected item from the start.
QRectF SettingsTabStrip::highlightRect() const
{
    const QRect selected = item(m_selection)->geometry();
    return QRectF(m_highlightX->value(), selected.y(), selected.width(), selected.height());
}

void SettingsTabStrip::moveHighlight(bool animated)
{
    if (animated) {
        m_highlightX->animateTo(highlightTarget(), Motion::spring(0.3, 0.85));
    } else {
        // The repaint is asked for even if x stays the same, since the item's y or size may have
        // changed.
        m_highlightX->setImmediately(highlightTarget());
        update();
    }
}

// The stretches centre the tabs, so a new width shifts them. The highlight jumps along, as no tab
// was chosen.
void SettingsTabStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    moveHighlight(false);
}

void SettingsTabStrip::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    moveHighlight(false);
}

void SettingsTabStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color(m_environment->environment().palette().accentSoft));
    painter.drawPath(roundedRect(highlightRect(), 7));
}

} // namespace morvane
