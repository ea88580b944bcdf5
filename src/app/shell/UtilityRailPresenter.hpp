#pragma once

// The utility rail's buttons: each one's symbol, highlight, tooltip and enabled state,
// read afresh from the settings, the library model and the repository, and what a click
// changes. The rail keeps no state of its own.

#include <optional>

#include <QObject>
#include <QString>

#include "core/settings/WorkspaceMode.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane {

class AppEnvironment;

class UtilityRailPresenter final : public QObject {
    Q_OBJECT

public:
    struct Button {
        QString symbol;
        bool isActive = false;
        QString help;
        bool isEnabled = true;
        // Drawn fainter while disabled.
        double opacity = 1.0;
        bool operator==(const Button &) const = default;
    };

    static constexpr double disabledOpacity = 0.35;

    explicit UtilityRailPresenter(AppEnvironment &environment, QObject *parent = nullptr);

    Button workspaceButton(WorkspaceMode mode) const;
    Button appearanceButton() const;
    Button libraryPanelButton() const;
    Button favoritesButton() const;
    Button monitoringButton() const;

    // The first collection of the favourites rule, in the repository's order.
    std::optional<Uuid> favoritesCollectionID() const;
    bool isShowingFavorites() const;

    void showWorkspace(WorkspaceMode mode);
    void cycleAppearance();
    void toggleLibraryPanel();
    void toggleFavorites();
    void toggleMonitoring();

signals:
    // Something a button shows changed.
    void changed();

private:
    AppEnvironment &m_environment;
};

} // namespace morvane
