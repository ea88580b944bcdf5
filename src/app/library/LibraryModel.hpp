#pragma once

// The one view model of the library workspace: the search text, the collection filter,
// what the reading pane shows, which pane has the keyboard focus, the status line, the
// display mode chosen per clip or file and the parsed documents. Nothing of it is kept
// between runs. Main thread only.
//
// A property notifies its readers only when an assignment changes its value; changing a
// counter or one entry of a map always notifies. Assigning the selection or the focus
// runs its follow-up rule even when the value is equal.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QObject>

#include "app/shell/AppAction.hpp"
#include "core/clipboard/ClipCollection.hpp"
#include "core/clipboard/ClipboardItem.hpp"
#include "core/document/ClaudeDocument.hpp"
#include "core/document/SharedDocument.hpp"
#include "core/files/FileDocumentRule.hpp"
#include "core/files/LibrarySelection.hpp"
#include "core/files/TextFile.hpp"
#include "core/parsing/ContentFormat.hpp"

namespace morvane {

class ClipboardPasteController;
class ClipboardRepository;
class FileUndoRegistry;
class OpenFileStore;
class SettingsStore;

class LibraryModel final : public QObject {
    Q_OBJECT

public:
    // Runs `step` once after `delay` on this thread; a test hands in its own to run the
    // steps itself.
    using Schedule =
        std::function<void(std::chrono::milliseconds delay, std::function<void()> step)>;
    // Asked before the whole library is deleted, with the number of clips; true lets it go on.
    using ConfirmClearing = std::function<bool(std::size_t clipCount)>;

    static constexpr std::chrono::milliseconds statusLifetime{3000};
    static constexpr std::chrono::milliseconds sectionSettleTime{320};
    static constexpr std::size_t clipDocumentCacheLimit = 61;
    static constexpr std::size_t fileDocumentCacheLimit = 21;
    // A text longer than this is shown from its opening (about openingBytes of it) while
    // the whole is parsed on a worker.
    static constexpr std::size_t openingThreshold = 256 * 1024;
    static constexpr std::size_t openingBytes = 32 * 1024;

    // The collaborators must outlive the model. Without `schedule`, steps run on
    // single-shot timers owned by the model.
    LibraryModel(ClipboardRepository &repository, ClipboardPasteController &pasteController,
                 SettingsStore &settings, OpenFileStore &files, FileUndoRegistry &undoHistories,
                 QObject *parent = nullptr, Schedule schedule = {});

    ClipboardRepository &repository() const { return m_repository; }
    SettingsStore &settings() const { return m_settings; }
    OpenFileStore &files() const { return m_files; }

    // The shell asks the user here before the whole library is deleted.
    ConfirmClearing confirmClearing;

    // --- State, selection and status line -------------------------------------------

    const std::string &query() const { return m_query; }
    void setQuery(std::string query);
    const std::optional<Uuid> &selectedCollectionID() const { return m_selectedCollectionID; }
    void setSelectedCollectionID(std::optional<Uuid> id);
    const std::optional<LibrarySelection> &selection() const { return m_selection; }
    void setSelection(std::optional<LibrarySelection> selection);
    bool isSearchFocused() const { return m_isSearchFocused; }
    FocusTarget focus() const { return m_focus; }
    void setFocus(FocusTarget focus);
    int currentSectionIndex() const { return m_currentSectionIndex; }
    void setCurrentSectionIndex(int index);
    bool isEverythingSelected() const { return m_isEverythingSelected; }
    void setEverythingSelected(bool selected);
    const std::optional<std::string> &statusMessage() const { return m_statusMessage; }
    // A message written here stays until the next announcement or write.
    void setStatusMessage(std::optional<std::string> message);
    int sectionScrollRequest() const { return m_sectionScrollRequest; }
    bool isScrollingToSection() const { return m_isScrollingToSection; }

    // The clip list of the library panel: the chosen collection's clips (every clip
    // without one), narrowed and ordered by the search index for a query that is not
    // blank. The pointers stand until the repository next changes. With `ids`, that
    // buffer is filled with the clips' ids in the same order (without reading the clips).
    std::vector<const ClipSummary *> results(std::vector<Uuid> *ids = nullptr) const;
    // The same into `found`, whose room is kept: a list asks at every keystroke.
    void results(std::vector<const ClipSummary *> &found, std::vector<Uuid> *ids) const;
    std::vector<Uuid> clipIDs() const;
    // Does ahead what the first search would do once (the table of the clips' places, the
    // search's threads, the room for the found ids), so that the first key is as quick as
    // the next. Called once the library is in and shown; `searchPrepared` then lets the
    // lists do the same.
    void prepareSearch();
    // The selected clip; with nothing selected, or a clip that is gone, the first clip
    // of the list; none while a file is selected. It comes with its texts when they are at
    // hand; otherwise without them while they are read, and clipTextArrived follows.
    std::optional<ClipSummary> selectedClip() const;
    // Whether selectedClip() has one, without copying it or reading its texts.
    bool hasSelectedClip() const;
    std::optional<TextFile> selectedFile() const;
    std::optional<ClipCollection> selectedCollection() const;

    // Keeps a selection that still exists, else selects the first entry.
    void selectFirstIfNeeded();
    // Moves through the open files, then the clips, stopping at both ends.
    void moveSelection(int delta);
    // Shows the message in the status line until 3 seconds after the latest one.
    void announce(std::string message);
    // Selects a clip that was just recorded, unless an open file is shown.
    void revealRecordedClip(const Uuid &id);

    // --- Documents, display modes and sections --------------------------------------

    // The whole document, parsed here when it is not cached. Documents are shared, never
    // copied: the same pointer again means the same document.
    SharedDocument document(const ClipSummary &clip);
    SharedDocument document(const TextFile &file);
    // The document to show: the whole one, except for a long text not parsed yet, which
    // gives the document of its opening at once and is parsed whole on a worker
    // (documentCompleted follows).
    SharedDocument shownDocument(const ClipSummary &clip);
    SharedDocument shownDocument(const TextFile &file);
    DisplayMode displayMode(const ClipSummary &clip) const;
    DisplayMode displayMode(const TextFile &file) const;
    void setDisplayMode(DisplayMode mode, const ClipSummary &clip);
    void setDisplayMode(DisplayMode mode, const TextFile &file);
    void cycleDisplayMode();
    // The heading sections of a prose clip that is not shown raw.
    std::vector<DocumentSection> sections(const ClipSummary &clip);
    std::vector<DocumentSection> currentSections();
    // A prose clip's rendered text; any other clip's normalised text. A clip whose texts
    // are not at hand has an empty document and text until clipTextArrived.
    std::string plainText(const ClipSummary &clip);
    void moveSection(int delta);
    void noteScrolled(int block, const ClipSummary &clip);
    // How many parsed documents the two caches hold.
    std::size_t cachedClipDocuments() const { return m_documentCache.size(); }
    std::size_t cachedFileDocuments() const { return m_fileDocumentCache.size(); }

    // --- Actions on clips, collections and files ------------------------------------

    void copy(const std::string &text);
    void copySelected();
    void pasteSelected();
    void toggleFavoriteSelected();
    void setFormat(ContentFormat format, const Uuid &id);
    void assign(const std::optional<ClipCollection> &collection, const Uuid &id);
    void deleteClip(const Uuid &id);
    // Asks through confirmClearing first when the library holds clips.
    void clearEverything();
    // The same for a caller that has asked the user itself, so the user is asked once.
    void clearEverythingAsked();
    void cycleCollection(int delta);
    void closeFile(const Uuid &id);
    void closeAllFiles();
    bool selectEverything();
    bool copyEverythingIfSelected();

signals:
    void queryChanged();
    void searchPrepared();
    void selectedCollectionIDChanged();
    void selectionChanged();
    void isSearchFocusedChanged();
    void focusChanged();
    void currentSectionIndexChanged();
    void isEverythingSelectedChanged();
    void statusMessageChanged();
    void sectionScrollRequestChanged();
    void isScrollingToSectionChanged();
    void displayModeOverridesChanged();
    // The texts of a clip shown without them are now at hand: its document, plain text
    // and selectedClip() give them.
    void clipTextArrived(const morvane::Uuid &id);
    // A long text shown from its opening is parsed whole: shownDocument gives all of it.
    void documentCompleted();

private:
    struct DocumentCacheKey {
        Uuid id;
        bool cleaned = false;
        Date updatedAt;
        bool operator==(const DocumentCacheKey &) const = default;
    };
    struct DocumentCacheKeyHash {
        std::size_t operator()(const DocumentCacheKey &key) const noexcept;
    };
    using ClipDocuments =
        std::unordered_map<DocumentCacheKey, SharedDocument, DocumentCacheKeyHash>;
    using FileDocuments =
        std::unordered_map<FileDocumentRule::CacheKey, SharedDocument,
                           FileDocumentRule::CacheKeyHash, FileDocumentRule::CacheKeyEqual>;

    void after(std::chrono::milliseconds delay, std::function<void()> step);
    void setScrollingToSection(bool scrolling);
    void requestSectionScroll();
    void writeToPasteboard(const std::string &text, bool concealed);
    static SharedDocument parsed(const std::string &text);
    // Parses `text` on a worker, then hands the document to `done` on this thread (never
    // after the model is gone).
    void parseInBackground(std::shared_ptr<const std::string> text, bool cleaned,
                           std::function<void(SharedDocument)> done);
    // A clip's or file's document, whole (`shown` false) or as shownDocument gives it; the
    // one look-up behind document and shownDocument.
    SharedDocument clipDocument(const ClipSummary &clip, bool shown);
    SharedDocument fileDocument(const TextFile &file, bool shown);
    // The clip with its texts: itself when it holds them, else the texts at hand; none
    // while they are read (asked for here).
    std::optional<ClipSummary> whole(const ClipSummary &clip) const;
    // The place of each of the index's slots, made anew when the list or the index changed.
    void placeSlots() const;

    ClipboardRepository &m_repository;
    ClipboardPasteController &m_pasteController;
    SettingsStore &m_settings;
    OpenFileStore &m_files;
    FileUndoRegistry &m_undoHistories;
    Schedule m_schedule;

    std::string m_query;
    std::optional<Uuid> m_selectedCollectionID;
    std::optional<LibrarySelection> m_selection;
    bool m_isSearchFocused = false;
    FocusTarget m_focus = FocusTarget::library;
    int m_currentSectionIndex = 0;
    bool m_isEverythingSelected = false;
    std::optional<std::string> m_statusMessage;
    std::unordered_map<Uuid, DisplayMode> m_displayModeOverrides;
    ClipDocuments m_documentCache;
    FileDocuments m_fileDocumentCache;
    // The openings shown of long texts being parsed whole.
    ClipDocuments m_clipOpenings;
    FileDocuments m_fileOpenings;
    // The sections of the document last asked about: the reader's scroll reports ask
    // again and again while the same document is shown.
    SharedDocument m_sectionsDocument;
    std::vector<DocumentSection> m_documentSections;
    // The search's ids and slots, kept from one keystroke to the next for their room.
    mutable std::vector<Uuid> m_matches;
    mutable std::vector<std::uint32_t> m_matchSlots;
    // Where the clip of each of the index's slots stands in the repository's list
    // (noSlotPlace for a dropped slot or one the list does not hold), so that a search's
    // slots become the list's clips by reading one number each: a keystroke that finds
    // most of a large library would otherwise look up every id. Made
    // for the places revision and the index revision in `m_slotsPlacedFor`.
    static constexpr std::uint32_t noSlotPlace = 0xFFFFFFFF;
    mutable std::vector<std::uint32_t> m_slotPlaces;
    mutable std::optional<std::pair<std::uint64_t, std::uint64_t>> m_slotsPlacedFor;
    // The pending clearing of the status line and end of a section jump: a step runs
    // only while its number is still the latest one handed out.
    std::uint64_t m_statusReset = 0;
    int m_sectionScrollRequest = 0;
    bool m_isScrollingToSection = false;
    std::uint64_t m_scrollSettle = 0;
};

} // namespace morvane
