#pragma once

// The one GUI application of a Qt test process (clipboard, windows), made on first use.

#include <QGuiApplication>

namespace morvane::test {

inline QGuiApplication *ensureGuiApplication()
{
    static int argc = 1;
    static char name[] = "morvane_tests";
    static char *argv[] = {name, nullptr};
    if (auto *existing = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        return existing;
    }
    return new QGuiApplication(argc, argv); // lives as long as the process
}

} // namespace morvane::test
