#pragma once

// The "Theme" row: the current theme's name, and a control showing its miniature and a
// chevron that opens a popover with a scrolling grid of every catalogue theme as a card.
// Choosing a card writes its id through the binding (also when it is already chosen) and
// closes the popover. The picker itself stores nothing; its only state is whether the
// popover is open.

#include <functional>
#include <string>
#include <vector>

#include <QPointer>

#include "ui/settings/SettingRow.hpp"
#include "ui/shared/Popover.hpp"

class QAbstractButton;

namespace morvane {

class ThemeCard;

class ThemePicker final : public SettingRow {
    Q_OBJECT

public:
    struct Binding {
        std::function<std::string()> get;
        std::function<void(const std::string &)> set;
    };

    ThemePicker(Binding selectedID, bool prefersDark, QWidget *parent = nullptr);

    // Re-reads the binding (after a change made elsewhere).
    void refresh();
    void setPrefersDark(bool prefersDark);
    bool prefersDark() const { return m_prefersDark; }

    QAbstractButton *button() const { return m_button; }
    bool isOpen() const { return m_popover != nullptr; }
    Popover *popover() const { return m_popover; }
    // The cards of the open popover, in catalogue order; empty when closed.
    std::vector<ThemeCard *> cards() const;

private:
    void toggle();
    QWidget *grid();

    Binding m_selectedID;
    bool m_prefersDark;
    QAbstractButton *m_button;
    QPointer<Popover> m_popover;
};

} // namespace morvane
