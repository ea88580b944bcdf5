#pragma once

// Widget tests share one QApplication per process, made on first use, with the program's
// resources and icon theme.

#include <QApplication>

#include "ui/shared/KitSupport.hpp"

inline void morvaneInitTestResources()
{
    Q_INIT_RESOURCE(morvane);
}

namespace morvane::test {

inline QApplication &uiApplication()
{
    static int argc = 1;
    static char name[] = "morvane_ui_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        morvaneInitTestResources();
        auto *application = new QApplication(argc, argv);
        SymbolImage::prepareIconTheme();
        return application;
    }();
    return *app;
}

} // namespace morvane::test
