/*
 * Ties the sample button, the face menu and the settings store together. toggle() opens a popover
 * holding a new FaceMenuView; a choice there is written to the store, whose typesetChanged signal
 * brings refresh() to update the value line, the sample and the menu if it is open.
 */
#include "ui/settings/FontRow.hpp"

#include "app/settings/AppearanceSettings.hpp"
#include "app/settings/FaceMenu.hpp"
#include "app/settings/SettingsStore.hpp"
#include "ui/settings/FaceMenuView.hpp"
#include "ui/settings/FontSample.hpp"
#include "ui/shared/Popover.hpp"

namespace morvane {

FontRow::FontRow(TypeRole role, SettingsStore &settings, QWidget *parent)
    : SettingRow(AppearanceSettings::roleLabel(role), parent), m_role(role), m_settings(settings),
      m_sample(new FontSample)
{
    setControl(m_sample);
    connect(m_sample, &FontSample::clicked, this, &FontRow::toggle);
    connect(&m_settings, &SettingsStore::typesetChanged, this, &FontRow::refresh);
    refresh();
}

FaceMenuView *FontRow::menu() const
{
    return m_popover ? qobject_cast<FaceMenuView *>(m_popover->content()) : nullptr;
}

void FontRow::toggle()
{
    if (m_popover) {
        m_popover->close();
        return;
    }
    auto *menu = new FaceMenuView(m_settings.typeset(), m_role);
    m_popover = new Popover(menu, m_sample);
    connect(menu, &FaceMenuView::chosen, this, [this](const Typeset &typeset) {
        // The write first, then the menu closes, also when the choice was already selected.
        m_settings.setTypeset(typeset);
        // Checked again, since the write can run other code that closes the popover.
        if (m_popover) {
            m_popover->close();
        }
    });
    // Clearing the pointer here makes isOpen() false and lets the next click build a new menu,
    // also when the popover was closed from elsewhere.
    connect(m_popover, &Popover::closed, this, [this] { m_popover = nullptr; });
    m_popover->open();
}

void FontRow::refresh()
{
    const Typeset &typeset = m_settings.typeset();
    setValue(AppearanceSettings::fontValue(typeset, m_role));
    m_sample->setSelection(FaceMenu::pairSelection(typeset, m_role));
    if (FaceMenuView *open = menu()) {
        open->setTypeset(typeset);
    }
}

} // namespace morvane
