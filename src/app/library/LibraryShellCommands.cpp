/*
 * Carries out the shell's commands on one library model and keeps no state of its own, so each
 * query reads the model as it stands at that moment. Most methods pass their arguments on
 * unchanged. Three do a little more: one narrows the selection to a clip, one turns a clip id into
 * the summary the model takes, and one reduces the current sections to their number.
 */
#include "app/library/LibraryShellCommands.hpp"

#include "app/clipboard/ClipboardRepository.hpp"
#include "app/library/LibraryModel.hpp"

namespace morvane {

void LibraryShellCommands::announce(std::string message)
{
    m_model.announce(std::move(message));
}

std::optional<LibrarySelection> LibraryShellCommands::selection() const
{
    return m_model.selection();
}

void LibraryShellCommands::setSelection(std::optional<LibrarySelection> selection)
{
    m_model.setSelection(selection);
}

// Gives an id only while a clip is selected: with an open file selected, or nothing, the result is
// empty, so a caller cannot take a file's id for a clip's.
std::optional<Uuid> LibraryShellCommands::selectedClipID() const
{
    const auto &selection = m_model.selection();
    // The selection must be tested before it is dereferenced, because it may be empty.
    if (selection && selection->isClip()) {
        return selection->id;
    }
    return std::nullopt;
}

void LibraryShellCommands::selectFirstIfNeeded()
{
    m_model.selectFirstIfNeeded();
}

void LibraryShellCommands::revealRecordedClip(const Uuid &id)
{
    m_model.revealRecordedClip(id);
}

void LibraryShellCommands::moveSelection(int delta)
{
    m_model.moveSelection(delta);
}

void LibraryShellCommands::moveSection(int delta)
{
    m_model.moveSection(delta);
}

void LibraryShellCommands::copySelected()
{
    m_model.copySelected();
}

void LibraryShellCommands::pasteSelected()
{
    m_model.pasteSelected();
}

void LibraryShellCommands::toggleFavoriteSelected()
{
    m_model.toggleFavoriteSelected();
}

void LibraryShellCommands::deleteClip(const Uuid &id)
{
    m_model.deleteClip(id);
}

void LibraryShellCommands::cycleDisplayMode()
{
    m_model.cycleDisplayMode();
}

void LibraryShellCommands::setDisplayMode(DisplayMode mode, const Uuid &clip)
{
    // A clip that is gone takes no mode.
    if (const auto summary = m_model.repository().summary(clip)) {
        // The model's call takes a whole summary rather than an id, hence the lookup; the
        // dereference relies on the test just above.
        m_model.setDisplayMode(mode, *summary);
    }
}

void LibraryShellCommands::setFormat(ContentFormat format, const Uuid &clip)
{
    m_model.setFormat(format, clip);
}

bool LibraryShellCommands::selectEverything()
{
    // The model's answer goes back to the caller, as it does for copyEverythingIfSelected.
    return m_model.selectEverything();
}

bool LibraryShellCommands::copyEverythingIfSelected()
{
    return m_model.copyEverythingIfSelected();
}

void LibraryShellCommands::cycleCollection(int delta)
{
    m_model.cycleCollection(delta);
}

void LibraryShellCommands::setSelectedCollectionID(std::optional<Uuid> id)
{
    m_model.setSelectedCollectionID(id);
}

FocusTarget LibraryShellCommands::focus() const
{
    return m_model.focus();
}

void LibraryShellCommands::setFocus(FocusTarget focus)
{
    m_model.setFocus(focus);
}

std::size_t LibraryShellCommands::currentSectionCount() const
{
    // The count is taken from the model's sections on each call, so it is zero when there are none
    // and never lags behind them.
    return m_model.currentSections().size();
}

void LibraryShellCommands::setQuery(std::string query)
{
    m_model.setQuery(std::move(query));
}

void LibraryShellCommands::clearEverything()
{
    m_model.clearEverything();
}

void LibraryShellCommands::closeFile(const Uuid &id)
{
    m_model.closeFile(id);
}

void LibraryShellCommands::closeAllFiles()
{
    m_model.closeAllFiles();
}

} // namespace morvane
