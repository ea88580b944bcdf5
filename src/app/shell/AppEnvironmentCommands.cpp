// The one place where a user command takes effect.

#include <algorithm>
#include <cmath>

#include <QWindow>

#include "app/settings/SettingsStore.hpp"
#include "app/shell/AppEnvironment.hpp"
#include "app/shell/LibraryCommands.hpp"
#include "core/settings/SessionsZoom.hpp"

namespace morvane {

// Names the commands that act only on what the library shows. Whatever is not listed falls to the
// default and passes in every workspace, so a new command that needs the library has to be added
// here, or it will run behind another workspace.
bool AppEnvironment::needsTheLibraryInView(const AppAction &action)
{
    using Case = AppAction::Case;
    switch (action.tag()) {
    case Case::nextClip:
    case Case::previousClip:
    case Case::nextSection:
    case Case::previousSection:
    case Case::copyClip:
    case Case::pasteClip:
    case Case::toggleFavorite:
    case Case::deleteClip:
    case Case::cycleDisplayMode:
    case Case::setDisplayMode:
    case Case::setFormat:
    case Case::selectAll:
    case Case::copySelection:
    case Case::nextCollection:
    case Case::previousCollection:
    case Case::showCollection:
    case Case::focus:
    case Case::nextFocus:
    case Case::previousFocus:
    case Case::clearSearch:
        return true;
    default:
        return false;
    }
}

bool AppEnvironment::offersInTheShownWorkspace(const AppAction &action) const
{
    return m_settings->workspaceMode() == WorkspaceMode::library || !needsTheLibraryInView(action);
}

// Wider than the offer by one case: with the sessions workspace shown and the palette open,
// clearSearch is not offered but still acts. perform tests this one, not the offer.
bool AppEnvironment::actsInTheShownWorkspace(const AppAction &action) const
{
    // Clearing the search closes an open palette, wherever it was opened.
    return offersInTheShownWorkspace(action) ||
           (action.is(AppAction::Case::clearSearch) && m_isPaletteOpen);
}

void AppEnvironment::perform(const AppAction &action)
{
    using Case = AppAction::Case;
    // A command that does not fit the workspace is dropped silently before anything is changed, so
    // callers need no check of their own.
    if (!actsInTheShownWorkspace(action)) {
        return;
    }
    LibraryCommands *library = m_library;
    // Empty both when there is no library and when nothing is selected. The cases that test
    // selectedClip therefore use library without a null check of its own.
    const auto selectedClip = library ? library->selectedClipID() : std::nullopt;
    switch (action.tag()) {
    case Case::nextClip:
    case Case::previousClip:
        if (library) {
            library->moveSelection(action.is(Case::nextClip) ? 1 : -1);
        }
        break;
    case Case::nextSection:
    case Case::previousSection:
        if (library) {
            library->moveSection(action.is(Case::nextSection) ? 1 : -1);
        }
        break;
    case Case::copyClip:
        if (library) {
            library->copySelected();
        }
        break;
    case Case::pasteClip:
        if (library) {
            library->pasteSelected();
        }
        break;
    case Case::toggleFavorite:
        if (library) {
            library->toggleFavoriteSelected();
        }
        break;
    case Case::deleteClip:
        if (selectedClip) {
            library->deleteClip(*selectedClip);
            announce("Deleted.");
        }
        break;
    case Case::cycleDisplayMode:
        if (library) {
            library->cycleDisplayMode();
        }
        break;
    case Case::setDisplayMode:
        if (selectedClip) {
            library->setDisplayMode(action.displayMode(), *selectedClip);
        }
        break;
    case Case::setFormat:
        if (selectedClip) {
            library->setFormat(action.format(), *selectedClip);
        }
        break;
    case Case::selectAll:
        if (library) {
            library->selectEverything();
        }
        break;
    case Case::copySelection:
        if (library) {
            library->copyEverythingIfSelected();
        }
        break;
    case Case::toggleLibraryPanel:
        m_settings->setShowsLibraryPanel(!m_settings->showsLibraryPanel());
        break;
    case Case::nextCollection:
    case Case::previousCollection:
        if (library) {
            library->cycleCollection(action.is(Case::nextCollection) ? 1 : -1);
        }
        break;
    case Case::showCollection:
        if (library) {
            // The collection has to change first, so that selectFirstIfNeeded runs with the new
            // one in place.
            library->setSelectedCollectionID(action.collectionId());
            library->selectFirstIfNeeded();
        }
        break;
    case Case::zoomIn:
        zoomIn();
        break;
    case Case::zoomOut:
        zoomOut();
        break;
    case Case::resetZoom:
        resetZoom();
        break;
    case Case::showWorkspace:
        m_settings->setWorkspaceMode(action.workspaceMode());
        break;
    case Case::focus:
        if (library) {
            library->setFocus(action.focusTarget());
        }
        break;
    case Case::nextFocus:
    case Case::previousFocus:
        if (library) {
            // The next stop depends on what is on screen: FocusCycle is told whether the library
            // panel is shown and whether there is more than one section, so with one section or
            // none the last argument is false. The second argument is true for forward, false for
            // backward.
            library->setFocus(FocusCycle::next(library->focus(), action.is(Case::nextFocus),
                                               m_settings->showsLibraryPanel(),
                                               library->currentSectionCount() > 1));
        }
        break;
    case Case::openPalette:
        setPaletteOpen(true);
        break;
    case Case::clearSearch:
        // An open palette comes first, and the query is then left as it is. In the library a first
        // clearSearch closes the palette and a second one empties the query; in the sessions
        // workspace the second is stopped by the check at the top.
        if (m_isPaletteOpen) {
            setPaletteOpen(false);
        } else if (library) {
            library->setQuery({});
        }
        break;
    case Case::setTheme:
        m_settings->setThemeID(action.themeIdentifier());
        applyAppearance();
        break;
    case Case::setAppearanceMode:
        m_settings->setAppearance(action.appearanceMode());
        applyAppearance();
        break;
    case Case::keepLastClaudeAnswer:
        offerLastClaudeAnswer();
        break;
    case Case::openSettings:
        // The unqualified name is the environment's own hook, not the enumerator. Left unset, the
        // command does nothing; the update and hide commands follow the same pattern.
        if (openSettings) {
            openSettings();
        }
        break;
    case Case::checkForUpdates:
        if (checkForUpdates) {
            checkForUpdates();
        }
        break;
    case Case::toggleMonitoring:
        // The setting is flipped and applied, then read again for the message, so the announcement
        // names the state that is stored.
        m_settings->setMonitoringPaused(!m_settings->isMonitoringPaused());
        applyMonitoringSetting();
        announce(m_settings->isMonitoringPaused() ? "Monitoring paused." : "Monitoring on.");
        break;
    case Case::clearLibrary:
        if (library) {
            library->clearEverything();
        }
        break;
    case Case::hideWindow:
        if (hideWindow) {
            hideWindow();
        }
        break;
    case Case::closeWindow:
        if (libraryWindow) {
            libraryWindow->close();
        }
        break;
    case Case::minimizeWindow:
        // Kept maximised underneath, so that it comes back as it was.
        if (libraryWindow) {
            libraryWindow->setWindowStates(libraryWindow->windowStates() | Qt::WindowMinimized);
        }
        break;
    case Case::zoomWindow:
        if (libraryWindow) {
            if (libraryWindow->windowStates() & Qt::WindowMaximized) {
                libraryWindow->showNormal();
            } else {
                libraryWindow->showMaximized();
            }
        }
        break;
    case Case::toggleFullScreen:
        if (libraryWindow) {
            if (libraryWindow->windowStates() & Qt::WindowFullScreen) {
                libraryWindow->showNormal();
            } else {
                libraryWindow->showFullScreen();
            }
        }
        break;
    }
}

// What zooms depends on the workspace: the dashboard in sessions, the text elsewhere. Text steps
// run from 0 to 7: at 7, 7 + 1 is clamped back to 7, and setZoom then sees no change and stays
// silent.
void AppEnvironment::zoomIn()
{
    if (m_settings->workspaceMode() == WorkspaceMode::sessions) {
        stepSessionsZoom(1);
        return;
    }
    setZoom(TextScale{std::clamp(m_settings->textScale().index + 1, 0, 7)});
}

void AppEnvironment::zoomOut()
{
    if (m_settings->workspaceMode() == WorkspaceMode::sessions) {
        stepSessionsZoom(-1);
        return;
    }
    setZoom(TextScale{std::clamp(m_settings->textScale().index - 1, 0, 7)});
}

void AppEnvironment::resetZoom()
{
    if (m_settings->workspaceMode() == WorkspaceMode::sessions) {
        m_settings->setSessionsZoom(1.0);
        announce("Dashboard size 100%.");
        return;
    }
    setZoom(TextScale::standard());
}

void AppEnvironment::setZoom(TextScale scale)
{
    if (scale.index == m_settings->textScale().index) {
        return;
    }
    m_settings->setTextScale(scale);
    announce("Text size " + scale.percentLabel() + ".");
}

void AppEnvironment::stepSessionsZoom(int delta)
{
    const double before = m_settings->sessionsZoom();
    const auto last = static_cast<int>(SessionsZoom::steps.size()) - 1;
    // The stored size is a factor, not an index, so the step nearest to it is the starting point.
    // The sum is made in int: from step 0 with delta -1 it is -1, which is clamped to 0, where an
    // unsigned value would wrap round to a huge index.
    const int index =
        std::clamp(static_cast<int>(SessionsZoom::nearestStep(before)) + delta, 0, last);
    const double size = SessionsZoom::steps[static_cast<std::size_t>(index)];
    m_settings->setSessionsZoom(size);
    // A step that leaves the stored size as it was is not announced, as when the last step is
    // already reached. The label is rounded because a factor such as 1.15 times 100 comes out just
    // under 115 in floating point, which a plain cast would cut to 114.
    if (m_settings->sessionsZoom() != before) {
        announce("Dashboard size " + std::to_string(static_cast<long>(std::lround(size * 100))) +
                 "%.");
    }
}

} // namespace morvane
