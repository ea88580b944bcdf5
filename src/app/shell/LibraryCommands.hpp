#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "app/shell/AppAction.hpp"
#include "core/files/LibrarySelection.hpp"
#include "core/parsing/ContentFormat.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane {

// What the shell asks of the library workspace's view model: the commands it hands on,
// the selection it sets and the status line it posts to. The library model implements it;
// the environment reaches it through `AppEnvironment::library()`.
class LibraryCommands {
public:
    virtual ~LibraryCommands() = default;

    // Shows a sentence in the status line, cleared again 3 seconds later.
    virtual void announce(std::string message) = 0;

    virtual std::optional<LibrarySelection> selection() const = 0;
    virtual void setSelection(std::optional<LibrarySelection> selection) = 0;
    // The clip the selection names; absent for a file or no selection.
    virtual std::optional<Uuid> selectedClipID() const = 0;
    virtual void selectFirstIfNeeded() = 0;
    // Selects the clip unless an open file is selected.
    virtual void revealRecordedClip(const Uuid &id) = 0;

    virtual void moveSelection(int delta) = 0;
    virtual void moveSection(int delta) = 0;
    virtual void copySelected() = 0;
    virtual void pasteSelected() = 0;
    virtual void toggleFavoriteSelected() = 0;
    virtual void deleteClip(const Uuid &id) = 0;
    virtual void cycleDisplayMode() = 0;
    virtual void setDisplayMode(DisplayMode mode, const Uuid &clip) = 0;
    virtual void setFormat(ContentFormat format, const Uuid &clip) = 0;
    virtual bool selectEverything() = 0;
    virtual bool copyEverythingIfSelected() = 0;
    virtual void cycleCollection(int delta) = 0;
    virtual void setSelectedCollectionID(std::optional<Uuid> id) = 0;
    virtual FocusTarget focus() const = 0;
    virtual void setFocus(FocusTarget focus) = 0;
    // How many document sections the selected clip shows.
    virtual std::size_t currentSectionCount() const = 0;
    virtual void setQuery(std::string query) = 0;
    virtual void clearEverything() = 0;
    virtual void closeFile(const Uuid &id) = 0;
    virtual void closeAllFiles() = 0;
};

} // namespace morvane
