#pragma once

// Puts the active theme on the whole program: the control style (Fusion with marks drawn
// from the theme) with a QPalette made from the palette for standard controls, and the
// palette and accessibility preferences in the root view environment for the controls
// Morvane draws itself. Follows every change.

#include <QObject>

#include "core/settings/MorvanePalette.hpp"

namespace morvane {

class AppearanceModel;
class ViewEnvironment;

class ThemeApplier final : public QObject {
    Q_OBJECT

public:
    ThemeApplier(const AppearanceModel &appearance, ViewEnvironment &root,
                 QObject *parent = nullptr);

    // The control style (set once) and the QPalette of `palette` on the application.
    static void applyToApplication(const MorvanePalette &palette);

private:
    void apply();

    const AppearanceModel &m_appearance;
    ViewEnvironment &m_root;
};

} // namespace morvane
