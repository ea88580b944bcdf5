#pragma once

#include <QObject>

namespace morvane {

// The program's side of update checks. On Linux the program is updated with the system's
// packages, so no check of its own is ever possible: the "Check for Updates…" items stay
// enabled and, like the palette's command, say where updates come from.
class Updater : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)

public:
    static constexpr const char *buttonTitle = "Check for Updates…";
    static constexpr const char *packagedMessage =
        "Morvane is updated with your system's packages.";

    using QObject::QObject;

    bool canCheckForUpdates() const { return false; }
    bool automaticallyChecksForUpdates() const { return false; }

signals:
    void canCheckForUpdatesChanged();
};

} // namespace morvane
