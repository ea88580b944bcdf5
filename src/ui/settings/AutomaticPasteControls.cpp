/*
 * Shows the model's state and passes presses on to it, keeping no copy of that state. The switch
 * calls setEnabled and the button calls checkAgain; the model's changed signal calls refresh,
 * which sets the switch and shows or hides the waiting row.
 */
#include "ui/settings/AutomaticPasteControls.hpp"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/settings/SettingsControls.hpp"
#include "platform/shared/ShortcutLabel.hpp"
#include "ui/settings/CaptionText.hpp"
#include "ui/shared/GlassSwitch.hpp"

namespace morvane {

AutomaticPasteControls::AutomaticPasteControls(AutomaticPasteModel &model, QWidget *parent)
    : QWidget(parent), m_model(model),
      m_toggle(new GlassSwitch("Press " + shortcutLabel(u"⌘V") + " for me after pasting")),
      m_waiting(new QWidget)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(m_toggle);
    column->addWidget(new CaptionText(AutomaticPasteModel::footer()));
    auto *row = new QHBoxLayout(m_waiting);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(
        new CaptionText("⚠ " + AutomaticPasteModel::waitingText(), CaptionText::Tone::warning), 1);
    auto *check = new QPushButton("Check again");
    row->addWidget(check);
    column->addWidget(m_waiting);
    connect(m_toggle, &QAbstractButton::clicked, this, [this](bool on) { m_model.setEnabled(on); });
    connect(check, &QPushButton::clicked, this, [this] { m_model.checkAgain(); });
    connect(&model, &AutomaticPasteModel::changed, this, &AutomaticPasteControls::refresh);
    // Runs once the waiting row sits in the column: a widget without a parent would open as a
    // window of its own when made visible.
    refresh();
}

void AutomaticPasteControls::refresh()
{
    m_toggle->setOn(m_model.isEnabled());
    // Hidden, the row takes no space in the column.
    m_waiting->setVisible(m_model.isWaiting());
}

} // namespace morvane
