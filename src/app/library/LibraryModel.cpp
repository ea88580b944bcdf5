/*
 * Holds the library's shared state: the query, the chosen collection, the selection, the focus and
 * the section being read. The setters store the new value before they signal, so a listener reads
 * the new state, and send nothing when the value is the same. Results are worked out anew at each
 * call from the repository's summaries, the chosen collection's rule and the search index, and the
 * selection's moves and fallbacks build on that list. A summary may lack its clip's texts, which
 * are then requested from the repository and arrive later.
 */
#include "app/library/LibraryModel.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

#include <QPointer>
#include <QTimer>

#include "app/clipboard/ClipboardRepository.hpp"
#include "app/files/OpenFileStore.hpp"
#include "app/library/ClipPlaces.hpp"
#include "core/search/SearchIndex.hpp"
#include "core/text/Text.hpp"

namespace morvane {

namespace {

// A file and no selection both give none, so setSelection sees no change of clip between the two.
std::optional<Uuid> clipIdOf(const std::optional<LibrarySelection> &selection)
{
    if (selection && selection->isClip())
        return selection->id;
    return std::nullopt;
}

} // namespace

LibraryModel::LibraryModel(ClipboardRepository &repository,
                           ClipboardPasteController &pasteController, SettingsStore &settings,
                           OpenFileStore &files, FileUndoRegistry &undoHistories, QObject *parent,
                           Schedule schedule)
    : QObject(parent), m_repository(repository), m_pasteController(pasteController),
      m_settings(settings), m_files(files), m_undoHistories(undoHistories),
      m_schedule(std::move(schedule))
{
    connect(&repository, &ClipboardRepository::wholeClipArrived, this,
            &LibraryModel::clipTextArrived);
}

void LibraryModel::after(std::chrono::milliseconds delay, std::function<void()> step)
{
    if (m_schedule) {
        m_schedule(delay, std::move(step));
        return;
    }
    // With `this` as context, Qt drops the step when the model dies. A given m_schedule gets no
    // such hold, so a step has to check for the model itself, as the one in announce does.
    QTimer::singleShot(delay, this, std::move(step));
}

void LibraryModel::setQuery(std::string query)
{
    if (query == m_query)
        return;
    m_query = std::move(query);
    emit queryChanged();
}

void LibraryModel::setSelectedCollectionID(std::optional<Uuid> id)
{
    if (id == m_selectedCollectionID)
        return;
    m_selectedCollectionID = id;
    emit selectedCollectionIDChanged();
}

void LibraryModel::setSelection(std::optional<LibrarySelection> selection)
{
    const auto old = clipIdOf(m_selection);
    const bool changed = selection != m_selection;
    m_selection = selection;
    if (changed)
        emit selectionChanged();

    // Read again after the signal, because a listener may have set another selection meanwhile.
    // Only a clip other than the one before starts at its first section; choosing the same clip
    // again, or going to a file, leaves the reading place as it was.
    const auto now = clipIdOf(m_selection);
    if (now == old || !now)
        return;
    setEverythingSelected(false);
    setCurrentSectionIndex(0);
    requestSectionScroll();
}

void LibraryModel::setFocus(FocusTarget focus)
{
    if (focus == m_focus)
        return;
    m_focus = focus;
    emit focusChanged();
    const bool searching = focus == FocusTarget::search;
    if (searching != m_isSearchFocused) {
        m_isSearchFocused = searching;
        emit isSearchFocusedChanged();
    }
    switch (focus) {
    case FocusTarget::search:
        announce("Search — ↑↓ changes clip");
        break;
    case FocusTarget::library:
        announce("Library — ↑↓ changes clip");
        break;
    case FocusTarget::content:
        announce("Content — ↑↓ moves by section");
        break;
    }
}

void LibraryModel::setCurrentSectionIndex(int index)
{
    if (index == m_currentSectionIndex)
        return;
    m_currentSectionIndex = index;
    emit currentSectionIndexChanged();
}

void LibraryModel::setEverythingSelected(bool selected)
{
    if (selected == m_isEverythingSelected)
        return;
    m_isEverythingSelected = selected;
    emit isEverythingSelectedChanged();
}

void LibraryModel::setStatusMessage(std::optional<std::string> message)
{
    if (message == m_statusMessage)
        return;
    m_statusMessage = std::move(message);
    emit statusMessageChanged();
}

void LibraryModel::setScrollingToSection(bool scrolling)
{
    if (scrolling == m_isScrollingToSection)
        return;
    m_isScrollingToSection = scrolling;
    emit isScrollingToSectionChanged();
}

void LibraryModel::requestSectionScroll()
{
    // A growing count, not a flag, so that two requests in a row are still told apart.
    ++m_sectionScrollRequest;
    emit sectionScrollRequestChanged();
}

std::vector<const ClipSummary *> LibraryModel::results(std::vector<Uuid> *ids) const
{
    std::vector<const ClipSummary *> found;
    results(found, ids);
    return found;
}

// `found` and `ids` are filled in step, one id per clip, and both are cleared but keep their
// memory, so a caller can pass the same vectors for each keystroke. The pointers lead into the
// repository's summaries and hold until those change. A blank query lists the clips in the
// repository's order, any other in the order of the index's matches.
void LibraryModel::results(std::vector<const ClipSummary *> &found, std::vector<Uuid> *ids) const
{
    const auto collection = selectedCollection();
    const auto &summaries = m_repository.summaries();
    const auto listed = [&](const ClipSummary &summary) {
        return !collection || collection->rule.matches(summary.item, collection->id);
    };
    found.clear();
    if (ids) {
        ids->clear();
    }
    const auto trimmed = text::trimmedBlanks(m_query);
    if (trimmed.empty()) {
        found.reserve(summaries.size());
        if (ids) {
            ids->reserve(summaries.size());
        }
        for (const auto &summary : summaries) {
            if (listed(summary)) {
                found.push_back(&summary);
                if (ids) {
                    ids->push_back(summary.item.id);
                }
            }
        }
        return;
    }
    const auto &index = m_repository.index();
    index.search(trimmed, m_matches, m_matchSlots);
    // The slot table is bound to both revisions: after a change to the places or to the index its
    // numbers could point at other clips, so it is made again before use.
    if (m_slotsPlacedFor !=
        std::pair{m_repository.placesRevision(), index.revision()}) {
        placeSlots();
    }
    found.reserve(m_matches.size());
    if (ids) {
        ids->reserve(m_matches.size());
    }
    for (std::size_t i = 0; i < m_matches.size(); ++i) {
        const auto place = m_slotPlaces[m_matchSlots[i]];
        if (place == noSlotPlace) {
            continue;
        }
        const auto &summary = summaries[place];
        if (collection && !listed(summary)) {
            continue;
        }
        found.push_back(&summary);
        if (ids) {
            ids->push_back(m_matches[i]);
        }
    }
}

void LibraryModel::prepareSearch()
{
    placeSlots();
    m_repository.index().prepare();
    // Written once so that their pages are in before a key needs them.
    m_matches.resize(m_repository.summaries().size());
    m_matches.clear();
    m_matchSlots.resize(m_repository.summaries().size());
    m_matchSlots.clear();
    emit searchPrepared();
}

// Turns the index's slots into places among the summaries, so that a search hit needs array reads
// and no look-up by id. If slot 4 holds the id of the eighth summary, m_slotPlaces[4] becomes 7;
// dead slots and ids not found keep noSlotPlace.
void LibraryModel::placeSlots() const
{
    const ClipPlaces places(m_repository.summaries());
    const auto &index = m_repository.index();
    m_slotPlaces.assign(index.slotCount(), noSlotPlace);
    for (std::uint32_t slot = 0; slot < m_slotPlaces.size(); ++slot) {
        if (!index.isLive(slot)) {
            continue;
        }
        if (const auto place = places.find(index.idAt(slot))) {
            m_slotPlaces[slot] = static_cast<std::uint32_t>(*place);
        }
    }
    m_slotsPlacedFor = std::pair{m_repository.placesRevision(), index.revision()};
}

std::vector<Uuid> LibraryModel::clipIDs() const
{
    std::vector<Uuid> ids;
    for (const auto *summary : results())
        ids.push_back(summary->item.id);
    return ids;
}

// A selected file means no clip. A selection that is missing, or whose clip the repository no
// longer has, falls back to the first result. When the texts are not at hand, whole asks for them
// and the summary is handed back without them for now.
std::optional<ClipSummary> LibraryModel::selectedClip() const
{
    if (m_selection && m_selection->isFile())
        return std::nullopt;
    std::optional<ClipSummary> clip;
    if (m_selection)
        clip = m_repository.summary(m_selection->id);
    if (!clip) {
        const auto list = results();
        if (list.empty())
            return std::nullopt;
        clip = *list.front();
    }
    if (auto texts = whole(*clip))
        return texts;
    return clip;
}

// Follows the same fallbacks as selectedClip, but asks for no texts.
bool LibraryModel::hasSelectedClip() const
{
    if (m_selection && m_selection->isFile())
        return false;
    if (m_selection && m_repository.held(m_selection->id))
        return true;
    return !results().empty();
}

std::optional<ClipSummary> LibraryModel::whole(const ClipSummary &clip) const
{
    if (clip.holdsTexts())
        return clip;
    if (auto held = m_repository.wholeClipAtHand(clip.item.id))
        return held;
    m_repository.fetchWholeClip(clip.item.id);
    return std::nullopt;
}

std::optional<TextFile> LibraryModel::selectedFile() const
{
    if (m_selection && m_selection->isFile())
        return m_files.file(m_selection->id);
    return std::nullopt;
}

std::optional<ClipCollection> LibraryModel::selectedCollection() const
{
    if (!m_selectedCollectionID)
        return std::nullopt;
    for (const auto &collection : m_repository.collections()) {
        if (collection.id == *m_selectedCollectionID)
            return collection;
    }
    // An id whose collection is gone counts as no filter, so results then draws on the whole
    // library.
    return std::nullopt;
}

void LibraryModel::selectFirstIfNeeded()
{
    // A clip the repository holds stays selected even when the search or the collection hides it.
    if (m_selection && m_selection->isClip() && m_repository.held(m_selection->id))
        return;
    const auto clips = clipIDs();
    if (m_selection) {
        const bool stillThere = m_selection->isClip() ? std::find(clips.begin(), clips.end(),
                                                                  m_selection->id) != clips.end()
                                                      : m_files.file(m_selection->id).has_value();
        if (stillThere) {
            setSelection(m_selection);
            return;
        }
    }
    const auto entries = LibrarySelectionRule::combined(m_files.fileIDs(), clips);
    setSelection(entries.empty() ? std::nullopt : std::optional(entries.front()));
}

void LibraryModel::moveSelection(int delta)
{
    const auto entries = LibrarySelectionRule::combined(m_files.fileIDs(), clipIDs());
    if (entries.empty()) {
        setSelection(std::nullopt);
        return;
    }
    const auto it =
        m_selection ? std::find(entries.begin(), entries.end(), *m_selection) : entries.end();
    // A selection not in the list, hidden by a search for instance, goes to the first entry
    // whatever the direction.
    if (it == entries.end()) {
        setSelection(entries.front());
        return;
    }
    const auto last = static_cast<long long>(entries.size()) - 1;
    // Steps stop at both ends without wrapping: among five entries, index 3 plus 4 gives 4.
    const auto target =
        std::clamp((it - entries.begin()) + static_cast<long long>(delta), 0LL, last);
    setSelection(entries[static_cast<std::size_t>(target)]);
    // The next clip the same way is read ahead: stepping through the list then finds each
    // clip's text at hand, and the pane changes once instead of showing the clip without
    // its text first.
    const auto ahead = target + (delta < 0 ? -1 : 1);
    if (delta != 0 && ahead >= 0 && ahead <= last) {
        const auto &next = entries[static_cast<std::size_t>(ahead)];
        if (next.isClip()) {
            m_repository.fetchWholeClip(next.id);
        }
    }
}

void LibraryModel::announce(std::string message)
{
    setStatusMessage(std::move(message));
    // Each message takes a new token, and its timer clears the text only if no later one was
    // announced: with messages 1 and 2 close together, the first timer finds 2 and does nothing.
    // Announcing the same text again also starts a full lifetime.
    const auto token = ++m_statusReset;
    after(statusLifetime, [model = QPointer(this), token] {
        if (model && model->m_statusReset == token)
            model->setStatusMessage(std::nullopt);
    });
}

void LibraryModel::revealRecordedClip(const Uuid &id)
{
    // An open file keeps the selection; a newly recorded clip does not take its place.
    if (m_selection && m_selection->isFile())
        return;
    setSelection(LibrarySelection::clip(id));
}

} // namespace morvane
