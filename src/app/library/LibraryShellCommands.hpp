/*
 * Declares an adapter that lets code written against the LibraryCommands interface drive a
 * LibraryModel without depending on the model's own header.
 */
#pragma once

// The library model as the shell sees it: the commands, selection and status line of
// `LibraryCommands`, each handed straight to the model.

#include "app/shell/LibraryCommands.hpp"

namespace morvane {

// A forward declaration is enough here, since the class holds only a reference and the calls into
// the model are made in the source file.
class LibraryModel;

class LibraryShellCommands final : public LibraryCommands {
public:
    // The model is borrowed, not owned: it must outlive this object, and the adapter cannot be
    // pointed at another one later.
    explicit LibraryShellCommands(LibraryModel &model) : m_model(model) {}

    // Gives changeable access even through a const adapter, because constness does not reach
    // through the reference member.
    LibraryModel &model() const { return m_model; }

    void announce(std::string message) override;
    std::optional<LibrarySelection> selection() const override;
    void setSelection(std::optional<LibrarySelection> selection) override;
    std::optional<Uuid> selectedClipID() const override;
    void selectFirstIfNeeded() override;
    void revealRecordedClip(const Uuid &id) override;
    void moveSelection(int delta) override;
    void moveSection(int delta) override;
    void copySelected() override;
    void pasteSelected() override;
    void toggleFavoriteSelected() override;
    void deleteClip(const Uuid &id) override;
    void cycleDisplayMode() override;
    void setDisplayMode(DisplayMode mode, const Uuid &clip) override;
    void setFormat(ContentFormat format, const Uuid &clip) override;
    bool selectEverything() override;
    bool copyEverythingIfSelected() override;
    void cycleCollection(int delta) override;
    void setSelectedCollectionID(std::optional<Uuid> id) override;
    FocusTarget focus() const override;
    void setFocus(FocusTarget focus) override;
    std::size_t currentSectionCount() const override;
    void setQuery(std::string query) override;
    void clearEverything() override;
    void closeFile(const Uuid &id) override;
    void closeAllFiles() override;

private:
    LibraryModel &m_model;
};

} // namespace morvane
