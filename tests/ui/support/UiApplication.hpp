#pragma once

// The test main makes the application; widget tests of the kit also need the program's
// resources and icon theme, set up once.

#include <QApplication>

#include "ui/shared/KitSupport.hpp"

inline void morvaneInitTestResources()
{
    Q_INIT_RESOURCE(morvane);
}

namespace morvane::test {

inline QApplication &uiApplication()
{
    static const bool prepared = [] {
        morvaneInitTestResources();
        SymbolImage::prepareIconTheme();
        return true;
    }();
    (void)prepared;
    return *qApp;
}

} // namespace morvane::test
