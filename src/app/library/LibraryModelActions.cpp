// The library model's actions on clips, collections and open files.

#include "app/library/LibraryModel.hpp"

#include <algorithm>
#include <set>

#include <QPointer>
#include <qcoro/qcorotask.h>

#include "app/clipboard/ClipboardPasteController.hpp"
#include "app/clipboard/ClipboardRepository.hpp"
#include "app/files/FileUndoRegistry.hpp"
#include "app/files/OpenFileStore.hpp"
#include "core/library/SelectionAfterDelete.hpp"
#include "core/text/Text.hpp"
#include "platform/clipboard/SystemPasteboard.hpp"
#include "platform/shared/ShortcutLabel.hpp"

namespace morvane {

// Carries out the user's actions: each one changes the repository, the file store or the
// pasteboard, and most end with a status message. A copied text reaches the pasteboard through
// writeToPasteboard, which also tells the monitor about the write. Work that may wait for a clip's
// texts runs as a coroutine holding the model by QPointer and checks it again after the wait.
// Where one selected clip or file is removed, the next selection is chosen first, because its
// neighbour is found from the list that still holds it.
void LibraryModel::writeToPasteboard(const std::string &text, bool concealed)
{
    // A sensitive clip goes back marked as a password manager's copy, so that other
    // clipboard histories leave it out.
    const auto count = m_pasteController.pasteboard().write(text, concealed);
    // The monitor then skips this change instead of recording our own copy.
    if (m_pasteController.onPasteboardWrite)
        m_pasteController.onPasteboardWrite(count);
}

void LibraryModel::copy(const std::string &text)
{
    // A bare text brings no sensitivity flag with it, so it goes out unconcealed; copySelected
    // passes the clip's own flag.
    writeToPasteboard(text, false);
    announce("Copied.");
}

// The clip's texts are read off the main thread unless they are at hand, in which case
// the copy or paste happens before these return.
void LibraryModel::copySelected()
{
    const auto clip = selectedClip();
    if (!clip)
        return;
    // The pointer and the id are parameters, not captures: parameters live in the coroutine's
    // frame, while captures would die with this temporary lambda at the first suspension.
    [](QPointer<LibraryModel> model, Uuid id) -> QCoro::Task<> {
        auto reading = model->m_repository.fullItem(id);
        const auto item = co_await reading;
        // During the wait the model may have been destroyed or the clip may have gone, so both are
        // checked before either is used.
        if (!model || !item)
            co_return;
        model->writeToPasteboard(item->rawText, item->isSensitive);
        // Counts characters as a reader sees them, not bytes: an e followed by a combining accent
        // takes three bytes but counts as one.
        model->announce("Copied " + std::to_string(text::graphemeCount(item->rawText)) +
                        " characters.");
    }(QPointer(this), clip->item.id);
}

void LibraryModel::pasteSelected()
{
    const auto clip = selectedClip();
    if (!clip)
        return;
    [](QPointer<LibraryModel> model, Uuid id) -> QCoro::Task<> {
        auto reading = model->m_repository.fullItem(id);
        const auto item = co_await reading;
        if (!model || !item)
            co_return;
        // The outcome arrives by callback, so the callback keeps its own guarded pointer. Its text
        // is the name of the target after a paste, and otherwise the whole message.
        model->m_pasteController.paste(*item, [model](const PasteOutcome &outcome) {
            if (!model)
                return;
            if (outcome.kind == PasteOutcome::Case::pasted)
                model->announce("Pasted into " + outcome.text + ".");
            else
                model->announce(outcome.text);
        });
    }(QPointer(this), clip->item.id);
}

void LibraryModel::toggleFavoriteSelected()
{
    const auto clip = selectedClip();
    if (!clip)
        return;
    m_repository.toggleFavorite(clip->item.id);
    // The clip is a copy taken before the toggle, so its flag still tells the old state: true
    // means it has just been removed.
    announce(clip->item.isFavorite ? "Removed from favourites." : "Added to favourites.");
}

void LibraryModel::setFormat(ContentFormat format, const Uuid &id)
{
    m_repository.setFormat(format, id);
    // The cache key holds no format, so a changed format alone would still find the old entry. All
    // clip documents are dropped, not just this one's.
    m_documentCache.clear();
    announce("Format set to " + std::string(title(format)) + ".");
}

void LibraryModel::assign(const std::optional<ClipCollection> &collection, const Uuid &id)
{
    m_repository.assign(collection ? std::optional(collection->id) : std::nullopt, id);
    announce(collection ? "Filed in " + collection->name + "." : "Removed from its collection.");
}

void LibraryModel::deleteClip(const Uuid &id)
{
    // This must come before the deletion, while clipIDs still lists the clip. A clip shown only
    // because it heads the list is not in m_selection, so nothing needs moving for it.
    if (m_selection == LibrarySelection::clip(id)) {
        const auto next = SelectionAfterDelete::selection(id, clipIDs(), std::optional(id));
        setSelection(next ? std::optional(LibrarySelection::clip(*next)) : std::nullopt);
    }
    m_repository.deleteClip(id);
}

void LibraryModel::clearEverything()
{
    // Deleting every clip cannot be undone: the user confirms it once, with the count.
    const auto count = m_repository.summaries().size();
    // An empty library is cleared without a question, and so is a full one when no confirmClearing
    // is set.
    if (count > 0 && confirmClearing && !confirmClearing(count))
        return;
    clearEverythingAsked();
}

void LibraryModel::clearEverythingAsked()
{
    m_repository.clearAll();
    // A selected file stays selected, since only clips were deleted.
    if (m_selection && m_selection->isClip())
        setSelection(std::nullopt);
    announce("Library cleared.");
}

void LibraryModel::cycleCollection(int delta)
{
    const auto &collections = m_repository.collections();
    if (collections.empty())
        return;
    const auto count = static_cast<long long>(collections.size());
    // With no collection chosen, or one no longer listed, counting starts at the first, so a delta
    // of 1 leads to the second.
    long long current = 0;
    if (m_selectedCollectionID) {
        const auto it = std::find_if(collections.begin(), collections.end(), [&](const auto &c) {
            return c.id == *m_selectedCollectionID;
        });
        if (it != collections.end())
            current = it - collections.begin();
    }
    // The remainder keeps the sign of a negative step, hence the second round: with 4 collections,
    // from 0 by -1, -1 % 4 is -1, plus 4 is 3, the last one.
    const auto next = ((current + delta) % count + count) % count;
    setSelectedCollectionID(collections[static_cast<std::size_t>(next)].id);
    if (m_selection && m_selection->isFile())
        return;
    // Read after the collection has changed, so the first clip is the new collection's.
    const auto clips = clipIDs();
    setSelection(clips.empty() ? std::nullopt
                               : std::optional(LibrarySelection::clip(clips.front())));
}

void LibraryModel::closeFile(const Uuid &id)
{
    const auto fileIDs = m_files.fileIDs();
    if (m_selection == LibrarySelection::file(id)) {
        if (const auto next = SelectionAfterDelete::selection(id, fileIDs, std::optional(id))) {
            setSelection(LibrarySelection::file(*next));
        } else {
            // The last open file is closing, so the selection falls back to the first clip listed,
            // or to none.
            const auto clips = clipIDs();
            setSelection(clips.empty() ? std::nullopt
                                       : std::optional(LibrarySelection::clip(clips.front())));
        }
    }
    m_files.close(id);
    // Asked again after the close, so that undo histories are kept for exactly the files still
    // open.
    const auto open = m_files.fileIDs();
    m_undoHistories.keepOnly(std::set<Uuid>(open.begin(), open.end()));
}

void LibraryModel::closeAllFiles()
{
    if (m_selection && m_selection->isFile()) {
        const auto clips = clipIDs();
        setSelection(clips.empty() ? std::nullopt
                                   : std::optional(LibrarySelection::clip(clips.front())));
    }
    m_files.closeAll();
    m_undoHistories.keepOnly({});
    announce("Closed every file.");
}

bool LibraryModel::selectEverything()
{
    // False tells the caller that nothing was selected here, also when no clip is shown as a
    // document.
    if (m_isSearchFocused)
        return false;
    const auto clip = selectedClip();
    if (!clip || displayMode(*clip) != DisplayMode::document)
        return false;
    setEverythingSelected(true);
    announce("Everything selected. " + shortcutLabel(u"⌘C").toStdString() + " copies it.");
    return true;
}

bool LibraryModel::copyEverythingIfSelected()
{
    if (!m_isEverythingSelected)
        return false;
    const auto clip = selectedClip();
    if (!clip)
        return false;
    // Dropped before the texts are read, so a second call during the wait does not copy again.
    setEverythingSelected(false);
    [](QPointer<LibraryModel> model, ClipSummary clip) -> QCoro::Task<> {
        // The texts are filled in first because plainText gives an empty string for a clip whose
        // texts are not at hand.
        if (!clip.holdsTexts()) {
            auto reading = model->m_repository.fullItem(clip.item.id);
            auto item = co_await reading;
            if (!model || !item)
                co_return;
            clip.item = std::move(*item);
        }
        model->writeToPasteboard(model->plainText(clip), clip.item.isSensitive);
        model->announce("Copied.");
    }(QPointer(this), *clip);
    // True means the copy was taken on; the read may still be running or may fail.
    return true;
}

} // namespace morvane
