#pragma once

// The type row of one role: the role's label over its Latin face and Hebrew companion, and a
// sample button that opens the face menu below it. Reads the typeset from the settings each
// time it changes and writes the whole typeset back on a choice; the only state of its own
// is whether the menu is open.

#include <QPointer>

#include "core/settings/Typeset.hpp"
#include "ui/settings/SettingRow.hpp"
#include "ui/shared/Popover.hpp"

namespace morvane {

class FaceMenuView;
class FontSample;

class SettingsStore;

class FontRow final : public SettingRow {
    Q_OBJECT

public:
    FontRow(TypeRole role, SettingsStore &settings, QWidget *parent = nullptr);

    TypeRole role() const { return m_role; }
    FontSample *sample() const { return m_sample; }
    bool isOpen() const { return m_popover != nullptr; }
    // The open menu, or none.
    FaceMenuView *menu() const;
    Popover *popover() const { return m_popover; }

private:
    void toggle();
    void refresh();

    TypeRole m_role;
    SettingsStore &m_settings;
    FontSample *m_sample;
    QPointer<Popover> m_popover;
};

} // namespace morvane
