/*
 * Computes how each rail button looks from the current settings, library model and repository, and
 * carries clicks back to them. Changes in those three are merged into one changed() signal, which
 * does not say what changed, so a view has to ask for its buttons again. Clicks on appearance and
 * monitoring take two steps: the setting is stored, then the environment is told to apply it. Only
 * a reference to the environment is held, so it must outlive the presenter.
 */
#include "app/shell/UtilityRailPresenter.hpp"

#include "app/clipboard/ClipboardRepository.hpp"
#include "app/library/LibraryModel.hpp"
#include "app/settings/SettingsStore.hpp"
#include "app/shell/AppEnvironment.hpp"
#include "platform/shared/ShortcutLabel.hpp"

namespace morvane {

UtilityRailPresenter::UtilityRailPresenter(AppEnvironment &environment, QObject *parent)
    : QObject(parent), m_environment(environment)
{
    auto &settings = environment.settings();
    // The braced list deduces a single element type, so a signal added here must have the same
    // signature as the others.
    for (auto signal :
         {&SettingsStore::workspaceModeChanged, &SettingsStore::appearanceChanged,
          &SettingsStore::showsLibraryPanelChanged, &SettingsStore::monitoringPausedChanged}) {
        connect(&settings, signal, this, &UtilityRailPresenter::changed);
    }
    // The favourites highlight depends both on the selected collection and on which collections
    // exist, so both are followed.
    connect(&environment.libraryModel(), &LibraryModel::selectedCollectionIDChanged, this,
            &UtilityRailPresenter::changed);
    connect(&environment.repository(), &ClipboardRepository::collectionsChanged, this,
            &UtilityRailPresenter::changed);
}

UtilityRailPresenter::Button UtilityRailPresenter::workspaceButton(WorkspaceMode mode) const
{
    // A mode other than library gets the sessions symbol and tooltip.
    const bool library = mode == WorkspaceMode::library;
    return {library ? QStringLiteral("square.stack") : QStringLiteral("circle.dotted"),
            m_environment.settings().workspaceMode() == mode,
            library ? withShortcut(QStringLiteral("Library"), u"⌘1")
                    : withShortcut(QStringLiteral("Claude sessions"), u"⌘2")};
}

UtilityRailPresenter::Button UtilityRailPresenter::appearanceButton() const
{
    // Only an explicit light or dark choice is highlighted; following the system counts as the
    // inactive state.
    switch (m_environment.settings().appearance()) {
    case AppearanceMode::light:
        return {QStringLiteral("sun.max"), true, QStringLiteral("Appearance: Light")};
    case AppearanceMode::dark:
        return {QStringLiteral("moon"), true, QStringLiteral("Appearance: Dark")};
    case AppearanceMode::system:
        break;
    }
    return {QStringLiteral("circle.lefthalf.filled"), false,
            QStringLiteral("Appearance: Match system")};
}

UtilityRailPresenter::Button UtilityRailPresenter::libraryPanelButton() const
{
    const auto &settings = m_environment.settings();
    // The panel belongs to the library workspace. In another one the button is disabled and drawn
    // at 0.35, but its highlight still shows the stored setting. toggleLibraryPanel() applies the
    // same rule.
    const bool enabled = settings.workspaceMode() == WorkspaceMode::library;
    return {QStringLiteral("sidebar.right"), settings.showsLibraryPanel(),
            withShortcut(QStringLiteral("Show or hide the library"), u"⌘B"), enabled,
            enabled ? 1.0 : disabledOpacity};
}

UtilityRailPresenter::Button UtilityRailPresenter::favoritesButton() const
{
    return {QStringLiteral("star"), isShowingFavorites(), QStringLiteral("Show favourites only")};
}

UtilityRailPresenter::Button UtilityRailPresenter::monitoringButton() const
{
    if (m_environment.settings().isMonitoringPaused()) {
        return {QStringLiteral("pause.circle"), true,
                QStringLiteral("Clipboard monitoring is paused. Resume it.")};
    }
    return {QStringLiteral("record.circle"), false,
            QStringLiteral("Morvane is watching the clipboard. Pause it.")};
}

std::optional<Uuid> UtilityRailPresenter::favoritesCollectionID() const
{
    for (const auto &collection : m_environment.repository().collections()) {
        // Matching goes by rule, so the collection's name plays no part.
        if (collection.rule == CollectionRule::favorites()) {
            return collection.id;
        }
    }
    return std::nullopt;
}

bool UtilityRailPresenter::isShowingFavorites() const
{
    const auto &selected = m_environment.libraryModel().selectedCollectionID();
    const auto favorites = favoritesCollectionID();
    // Both values must be present. Comparing the optionals directly would treat two absent ones as
    // equal and light the button with no collection selected and no favourites collection to show.
    return selected && favorites && *selected == *favorites;
}

void UtilityRailPresenter::showWorkspace(WorkspaceMode mode)
{
    m_environment.settings().setWorkspaceMode(mode);
}

void UtilityRailPresenter::cycleAppearance()
{
    auto &settings = m_environment.settings();
    // The cycle is system, light, dark and back to system, so three clicks return to the start.
    switch (settings.appearance()) {
    case AppearanceMode::system:
        settings.setAppearance(AppearanceMode::light);
        break;
    case AppearanceMode::light:
        settings.setAppearance(AppearanceMode::dark);
        break;
    case AppearanceMode::dark:
        settings.setAppearance(AppearanceMode::system);
        break;
    }
    // Comes after the switch so that the new mode is already stored when it is applied.
    m_environment.applyAppearance();
}

void UtilityRailPresenter::toggleLibraryPanel()
{
    auto &settings = m_environment.settings();
    // Guards callers that do not go through the button's enabled state: outside the library
    // workspace the stored setting stays as it is.
    if (settings.workspaceMode() != WorkspaceMode::library) {
        return;
    }
    settings.setShowsLibraryPanel(!settings.showsLibraryPanel());
}

void UtilityRailPresenter::toggleFavorites()
{
    // Without a favourites collection the click leaves the current selection untouched.
    const auto favorites = favoritesCollectionID();
    if (!favorites) {
        return;
    }
    auto &library = m_environment.libraryModel();
    // A second click selects no collection at all; the collection that was selected before
    // favourites is not remembered.
    library.setSelectedCollectionID(isShowingFavorites() ? std::nullopt
                                                         : std::optional<Uuid>(*favorites));
    // Must follow the change of collection, so that the need for a selection is judged against the
    // new one.
    library.selectFirstIfNeeded();
}

void UtilityRailPresenter::toggleMonitoring()
{
    auto &settings = m_environment.settings();
    // The order is store, apply, announce. The sentence reads the setting back, so it names the
    // new state: a click while monitoring runs says "Monitoring paused."
    settings.setMonitoringPaused(!settings.isMonitoringPaused());
    m_environment.applyMonitoringSetting();
    m_environment.libraryModel().announce(settings.isMonitoringPaused() ? "Monitoring paused."
                                                                        : "Monitoring on.");
}

} // namespace morvane
