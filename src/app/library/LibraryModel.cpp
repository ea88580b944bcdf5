#include "app/library/LibraryModel.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>

#include <QPointer>
#include <QTimer>

#include "app/clipboard/ClipboardRepository.hpp"
#include "app/files/OpenFileStore.hpp"
#include "core/text/Text.hpp"

namespace morvane {

namespace {

std::optional<Uuid> clipIdOf(const std::optional<LibrarySelection> &selection)
{
    if (selection && selection->isClip())
        return selection->id;
    return std::nullopt;
}

// An id's hash spread over all 64 bits: the upper half picks the cell, the lower half tags it.
std::uint64_t placeHash(const Uuid &id)
{
    return static_cast<std::uint64_t>(std::hash<Uuid>{}(id)) * 0x9E3779B97F4A7C15ULL;
}

// Two ids compared as two words, inline: the search's ids are checked against their clips
// by the thousand at each keystroke.
bool sameId(const Uuid &a, const Uuid &b)
{
    std::uint64_t x[2];
    std::uint64_t y[2];
    std::memcpy(x, a.bytes().data(), sizeof x);
    std::memcpy(y, b.bytes().data(), sizeof y);
    return ((x[0] ^ y[0]) | (x[1] ^ y[1])) == 0;
}

constexpr std::size_t noPlace = static_cast<std::size_t>(-1);

// Walks the place table from `hash`'s cell and hands `visit` each place whose cell carries
// `hash`'s tag, until `visit` says it is done (true) or an empty cell ends the run (false).
template <typename Visit>
bool visitTaggedPlaces(const std::vector<std::uint64_t> &cells, std::uint64_t hash, Visit visit)
{
    if (cells.empty()) {
        return false;
    }
    const auto mask = cells.size() - 1;
    const auto tag = hash & 0xFFFFFFFFu;
    for (auto cell = (hash >> 32) & mask;; cell = (cell + 1) & mask) {
        const auto entry = cells[cell];
        if (entry == 0) {
            return false;
        }
        if ((entry >> 32) == tag && visit(static_cast<std::size_t>((entry & 0xFFFFFFFFu) - 1))) {
            return true;
        }
    }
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
    ++m_sectionScrollRequest;
    emit sectionScrollRequestChanged();
}

std::vector<const ClipSummary *> LibraryModel::results() const
{
    const auto collection = selectedCollection();
    const auto &summaries = m_repository.summaries();
    const auto listed = [&](const ClipSummary &summary) {
        return !collection || collection->rule.matches(summary.item, collection->id);
    };
    std::vector<const ClipSummary *> found;
    const auto trimmed = text::trimmedBlanks(m_query);
    if (trimmed.empty()) {
        found.reserve(summaries.size());
        for (const auto &summary : summaries) {
            if (listed(summary))
                found.push_back(&summary);
        }
        return found;
    }
    const auto ids = m_repository.index().search(trimmed);
    // Where the place table says each found clip stands, unchecked: the check reads the
    // clip, and the clips of a search over a large library lie all over memory, as do
    // their cells in the table, so each cell and then each clip is fetched some ids ahead
    // of its use instead of waited for.
    constexpr std::size_t ahead = 16;
    std::vector<std::size_t> places(ids.size(), noPlace);
    const auto mask = m_placeCells.empty() ? 0 : m_placeCells.size() - 1;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i + ahead < ids.size() && !m_placeCells.empty()) {
            __builtin_prefetch(&m_placeCells[(placeHash(ids[i + ahead]) >> 32) & mask]);
        }
        visitTaggedPlaces(m_placeCells, placeHash(ids[i]), [&](std::size_t place) {
            places[i] = place;
            return true;
        });
    }
    found.reserve(ids.size());
    bool placedAnew = false;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i + ahead < ids.size() && places[i + ahead] < summaries.size()) {
            __builtin_prefetch(&summaries[places[i + ahead]].item.id);
        }
        const auto place = places[i];
        const auto *summary = place < summaries.size() && sameId(summaries[place].item.id, ids[i])
                                  ? &summaries[place]
                                  : held(ids[i], placedAnew);
        if (summary && listed(*summary)) {
            found.push_back(summary);
        }
    }
    return found;
}

const ClipSummary *LibraryModel::held(const Uuid &id, bool &placedAnew) const
{
    const auto &summaries = m_repository.summaries();
    const auto hash = placeHash(id);
    for (;;) {
        const ClipSummary *found = nullptr;
        if (visitTaggedPlaces(m_placeCells, hash, [&](std::size_t place) {
                if (place < summaries.size() && sameId(summaries[place].item.id, id)) {
                    found = &summaries[place];
                }
                return found != nullptr;
            })) {
            return found;
        }
        // A clip missing or moved since: every place is found again, once per list.
        if (placedAnew)
            return nullptr;
        m_placeCells.assign(std::bit_ceil(std::max<std::size_t>(16, 2 * summaries.size())), 0);
        const auto mask = m_placeCells.size() - 1;
        for (std::size_t i = 0; i < summaries.size(); ++i) {
            const auto other = placeHash(summaries[i].item.id);
            auto cell = (other >> 32) & mask;
            while (m_placeCells[cell] != 0)
                cell = (cell + 1) & mask;
            m_placeCells[cell] = (other << 32) | (static_cast<std::uint64_t>(i) + 1);
        }
        placedAnew = true;
    }
}

std::vector<Uuid> LibraryModel::clipIDs() const
{
    std::vector<Uuid> ids;
    for (const auto *summary : results())
        ids.push_back(summary->item.id);
    return ids;
}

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
    return std::nullopt;
}

void LibraryModel::selectFirstIfNeeded()
{
    if (m_selection && m_selection->isClip() && m_repository.summary(m_selection->id))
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
    if (it == entries.end()) {
        setSelection(entries.front());
        return;
    }
    const auto last = static_cast<long long>(entries.size()) - 1;
    const auto target =
        std::clamp((it - entries.begin()) + static_cast<long long>(delta), 0LL, last);
    setSelection(entries[static_cast<std::size_t>(target)]);
}

void LibraryModel::announce(std::string message)
{
    setStatusMessage(std::move(message));
    const auto token = ++m_statusReset;
    after(statusLifetime, [model = QPointer(this), token] {
        if (model && model->m_statusReset == token)
            model->setStatusMessage(std::nullopt);
    });
}

void LibraryModel::revealRecordedClip(const Uuid &id)
{
    if (m_selection && m_selection->isFile())
        return;
    setSelection(LibrarySelection::clip(id));
}

} // namespace morvane
