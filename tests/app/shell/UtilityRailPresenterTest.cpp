/*
 * Drives the rail's actions and checks that they reach the settings and the library model, and
 * that the buttons then describe the new state. A button is returned as a value for that moment,
 * so a test asks for it again after each change. Collections and status messages are read from the
 * environment's own libraryModel(), not from the recording library in Shell.
 */
#include "app/shell/UtilityRailPresenter.hpp"

#include <gtest/gtest.h>

#include "app/library/LibraryModel.hpp"
#include "app/shell/ShellFixture.hpp"

namespace morvane {
namespace {

// Each call makes a new id, so two collections with the same rule can still be told apart.
ClipCollection collection(std::string name, CollectionRule rule)
{
    return {Uuid::generate(), std::move(name), "star", std::move(rule), 0};
}

TEST(UtilityRail, AppearanceCyclesSystemLightDarkWithItsSymbolHighlightAndTooltip)
{
    test::Shell shell;
    UtilityRailPresenter rail(*shell.environment);
    // The rows follow the cycle and each starts where the one before ended, so they cannot be
    // reordered. Only matching the system leaves the button without its highlight.
    const struct {
        AppearanceMode after;
        const char *symbol;
        bool active;
        const char *help;
    } steps[] = {
        {AppearanceMode::light, "sun.max", true, "Appearance: Light"},
        {AppearanceMode::dark, "moon", true, "Appearance: Dark"},
        {AppearanceMode::system, "circle.lefthalf.filled", false, "Appearance: Match system"},
    };
    // Set outright, so that the first step leads to light whatever the default is.
    shell.settings().setAppearance(AppearanceMode::system);
    for (const auto &step : steps) {
        rail.cycleAppearance();
        EXPECT_EQ(shell.settings().appearance(), step.after);
        const auto button = rail.appearanceButton();
        EXPECT_EQ(button.symbol, QString::fromUtf8(step.symbol));
        EXPECT_EQ(button.isActive, step.active);
        EXPECT_EQ(button.help, QString::fromUtf8(step.help));
    }
}

TEST(UtilityRail, PanelButtonIsFadedAndInertInTheSessionsWorkspaceButKeepsItsHighlight)
{
    test::Shell shell;
    UtilityRailPresenter rail(*shell.environment);
    // The panel is on before the switch, so there is a highlight to keep and a setting that a
    // stray toggle would turn off.
    shell.settings().setShowsLibraryPanel(true);
    rail.showWorkspace(WorkspaceMode::sessions);
    auto button = rail.libraryPanelButton();
    EXPECT_FALSE(button.isEnabled);
    EXPECT_DOUBLE_EQ(button.opacity, UtilityRailPresenter::disabledOpacity);
    EXPECT_TRUE(button.isActive);
    EXPECT_TRUE(rail.workspaceButton(WorkspaceMode::sessions).isActive);
    EXPECT_FALSE(rail.workspaceButton(WorkspaceMode::library).isActive);
    EXPECT_EQ(rail.workspaceButton(WorkspaceMode::library).help, "Library (Ctrl+1)");
    EXPECT_EQ(rail.workspaceButton(WorkspaceMode::sessions).help, "Claude sessions (Ctrl+2)");
    EXPECT_EQ(button.help, "Show or hide the library (Ctrl+B)");
    // In the sessions workspace this call must leave the setting alone, so it is still true below.
    rail.toggleLibraryPanel();
    EXPECT_TRUE(shell.settings().showsLibraryPanel());

    rail.showWorkspace(WorkspaceMode::library);
    button = rail.libraryPanelButton();
    EXPECT_TRUE(button.isEnabled);
    EXPECT_DOUBLE_EQ(button.opacity, 1.0);
    // The same call now takes effect and turns the setting from true to false.
    rail.toggleLibraryPanel();
    EXPECT_FALSE(shell.settings().showsLibraryPanel());
}

TEST(UtilityRail, FavouritesFilterUsesTheFirstFavouritesCollectionAndToggles)
{
    test::Shell shell;
    UtilityRailPresenter rail(*shell.environment);
    auto &library = shell.environment->libraryModel();

    // Without a favourites collection nothing changes.
    const auto other = collection("Code", CollectionRule::formats({ContentFormat::sourceCode}));
    shell.repository().saveCollections({other});
    // Something has to be selected first, or a toggle that wrongly cleared the selection would
    // look like one that did nothing.
    library.setSelectedCollectionID(other.id);
    rail.toggleFavorites();
    EXPECT_EQ(library.selectedCollectionID(), other.id);
    EXPECT_FALSE(rail.favoritesButton().isActive);

    const auto first = collection("Favourites", CollectionRule::favorites());
    const auto second = collection("Stars", CollectionRule::favorites());
    // The order of this list decides which favourites collection the button uses: the one saved
    // before the other.
    shell.repository().saveCollections({other, first, second});
    rail.toggleFavorites();
    EXPECT_EQ(library.selectedCollectionID(), first.id);
    EXPECT_TRUE(rail.favoritesButton().isActive);
    // The second collection has the same rule, yet selecting it does not count as showing
    // favourites; only the first one does.
    library.setSelectedCollectionID(second.id);
    EXPECT_FALSE(rail.isShowingFavorites());
    library.setSelectedCollectionID(first.id);
    // Toggling off clears the selection, so all clips are shown; it does not go back to the
    // collection selected earlier.
    rail.toggleFavorites();
    EXPECT_FALSE(library.selectedCollectionID());
}

TEST(UtilityRail, PausingMonitoringChangesTheButtonStoresTheSettingAndAnnounces)
{
    test::Shell shell;
    UtilityRailPresenter rail(*shell.environment);
    // Set outright, so the first toggle is known to pause and the second to resume.
    shell.settings().setMonitoringPaused(false);
    EXPECT_EQ(rail.monitoringButton().symbol, QStringLiteral("record.circle"));
    rail.toggleMonitoring();
    EXPECT_TRUE(shell.settings().isMonitoringPaused());
    // Taken after the toggle, because the button read before it still describes monitoring as on.
    const auto paused = rail.monitoringButton();
    EXPECT_EQ(paused.symbol, QStringLiteral("pause.circle"));
    EXPECT_TRUE(paused.isActive);
    EXPECT_EQ(paused.help, QStringLiteral("Clipboard monitoring is paused. Resume it."));
    EXPECT_EQ(shell.environment->libraryModel().statusMessage(), "Monitoring paused.");
    rail.toggleMonitoring();
    EXPECT_EQ(shell.environment->libraryModel().statusMessage(), "Monitoring on.");
}

} // namespace
} // namespace morvane
