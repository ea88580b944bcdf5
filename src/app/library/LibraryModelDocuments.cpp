// The library model's documents, display modes and heading sections.

#include "app/library/LibraryModel.hpp"

#include <algorithm>
#include <functional>

#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include "app/settings/SettingsStore.hpp"
#include "core/document/ClaudeResponseParser.hpp"
#include "core/document/DocumentSections.hpp"
#include "core/document/PlainTextRenderer.hpp"
#include "core/parsing/TerminalTextNormalizer.hpp"
#include "core/text/Text.hpp"

namespace morvane {

// Turns the texts of clips and files into shared documents and derives display modes, sections and
// plain text. A look-up tries the cache of whole documents, then, for the reading pane, the
// openings, and parses only when both miss. A long text to be shown gives its opening at once,
// while a worker parses the whole; the result replaces the opening on the model's thread and
// documentCompleted is emitted. Clip keys hold the update time and file keys the buffer itself, so
// a changed text finds no old document.
std::size_t
LibraryModel::DocumentCacheKeyHash::operator()(const DocumentCacheKey &key) const noexcept
{
    const auto ticks = key.updatedAt.time_since_epoch().count();
    // The shift leaves the lowest bit of the time's hash clear, so two keys that differ only in
    // cleaning always differ in that bit.
    return std::hash<Uuid>{}(key.id) ^ (std::hash<long long>{}(ticks) << 1) ^
           static_cast<std::size_t>(key.cleaned);
}

SharedDocument LibraryModel::parsed(const std::string &text)
{
    // Blank texts share one document, so comparing pointers finds them equal. Workers call this
    // too, and a function's static is initialised only once even across threads.
    static const auto empty = std::make_shared<const ClaudeDocument>();
    if (text::trimmed(text).empty())
        return empty;
    return std::make_shared<const ClaudeDocument>(ClaudeResponseParser::parse(text));
}

namespace {

std::string cleanedText(const std::string &raw)
{
    return TerminalTextNormalizer::normalize(raw, TerminalCleanupOptions::allSwitches(true));
}

// The document of a long text's opening, cleaned as the whole is.
SharedDocument openingDocument(std::string_view text, bool cleaned)
{
    const auto opening =
        text.substr(0, ClaudeResponseParser::openingEnd(text, LibraryModel::openingBytes));
    // The view points into a temporary cleaned string that lives until the end of this full
    // expression, so the parse has to stay inside it.
    return std::make_shared<const ClaudeDocument>(ClaudeResponseParser::parse(
        cleaned ? std::string_view(cleanedText(std::string(opening))) : opening));
}

// Keeps `document` under `key` (a document already there stays). The cache is emptied whole
// at its bound: no bookkeeping, and a stale key lives only until then.
template <typename Cache, typename Key>
void remember(Cache &cache, std::size_t limit, Key &&key, SharedDocument document)
{
    // With 61 clip documents held, the next one empties the cache and then stands in it alone.
    // Documents still in use live on through their shared pointers.
    if (cache.size() >= limit)
        cache.clear();
    cache.emplace(std::forward<Key>(key), std::move(document));
}

} // namespace

SharedDocument LibraryModel::document(const ClipSummary &clip)
{
    return clipDocument(clip, false);
}

SharedDocument LibraryModel::shownDocument(const ClipSummary &clip)
{
    return clipDocument(clip, true);
}

SharedDocument LibraryModel::document(const TextFile &file)
{
    return fileDocument(file, false);
}

SharedDocument LibraryModel::shownDocument(const TextFile &file)
{
    return fileDocument(file, true);
}

SharedDocument LibraryModel::clipDocument(const ClipSummary &clip, bool shown)
{
    const bool cleaned = m_settings.cleansTerminalArtefacts();
    // The cleaning switch is part of the key, so switching it never brings up a document made the
    // other way.
    const DocumentCacheKey key{clip.item.id, cleaned, clip.item.updatedAt};
    if (const auto it = m_documentCache.find(key); it != m_documentCache.end())
        return it->second;
    // Only shownDocument may answer with an opening; document has to give the whole. An opening
    // found here also means a worker already has this text, so no second parse is started.
    if (shown) {
        if (const auto it = m_clipOpenings.find(key); it != m_clipOpenings.end())
            return it->second;
    }
    std::optional<ClipSummary> fetched;
    if (!clip.holdsTexts()) {
        fetched = whole(clip);
        if (!fetched)
            return parsed({}); // not kept: the text follows
    }
    auto &raw = fetched ? fetched->item.rawText : clip.item.rawText;
    // Sizes are in bytes: 262144 is still parsed here, one byte more goes to the worker. A caller
    // that needs the whole waits for the parse at any size.
    if (!shown || raw.size() <= openingThreshold) {
        auto document = cleaned ? parsed(cleanedText(raw)) : parsed(raw);
        remember(m_documentCache, clipDocumentCacheLimit, key, document);
        return document;
    }
    auto opening = openingDocument(raw, cleaned);
    // Stored before the parse starts, because this entry is what keeps later look-ups from
    // starting another.
    m_clipOpenings.emplace(key, opening);
    // A fetched text is ours and is moved out, so `raw` must not be read after this. The caller's
    // text is copied, as the worker may outlast the caller's clip.
    auto text = fetched ? std::make_shared<const std::string>(std::move(fetched->item.rawText))
                        : std::make_shared<const std::string>(raw);
    parseInBackground(std::move(text), cleaned, [this, key](SharedDocument whole) {
        // Both maps are settled before the signal, since its readers ask shownDocument in answer.
        // If document parsed the same text meanwhile, that earlier result stays.
        m_clipOpenings.erase(key);
        remember(m_documentCache, clipDocumentCacheLimit, key, std::move(whole));
        emit documentCompleted();
    });
    return opening;
}

SharedDocument LibraryModel::fileDocument(const TextFile &file, bool shown)
{
    // Looked up over the file's own buffer: a copy is made only to keep a new entry.
    const FileDocumentRule::CacheKeyView key{file.id, file.buffer};
    if (const auto it = m_fileDocumentCache.find(key); it != m_fileDocumentCache.end())
        return it->second;
    if (shown) {
        if (const auto it = m_fileOpenings.find(key); it != m_fileOpenings.end())
            return it->second;
    }
    if (!shown || file.buffer.size() <= openingThreshold) {
        auto document = parsed(file.buffer);
        remember(m_fileDocumentCache, fileDocumentCacheLimit,
                 FileDocumentRule::CacheKey{file.id, file.buffer}, document);
        return document;
    }
    auto opening = openingDocument(file.buffer, false);
    m_fileOpenings.emplace(FileDocumentRule::CacheKey{file.id, file.buffer}, opening);
    // One copy serves the worker and the callback, which needs the text as it was at the start to
    // find the entry, even if the file has been edited since.
    auto text = std::make_shared<const std::string>(file.buffer);
    parseInBackground(text, false, [this, id = file.id, text](SharedDocument whole) {
        // The opening's entry, key and all, becomes the whole document's.
        const auto it = m_fileOpenings.find(FileDocumentRule::CacheKeyView{id, *text});
        if (it == m_fileOpenings.end())
            return;
        auto entry = m_fileOpenings.extract(it);
        entry.mapped() = std::move(whole);
        // The same bound as in remember, written out because a map node is inserted here instead
        // of a key and a document.
        if (m_fileDocumentCache.size() >= fileDocumentCacheLimit)
            m_fileDocumentCache.clear();
        m_fileDocumentCache.insert(std::move(entry));
        emit documentCompleted();
    });
    return opening;
}

void LibraryModel::parseInBackground(std::shared_ptr<const std::string> text, bool cleaned,
                                     std::function<void(SharedDocument)> done)
{
    // The watcher goes with the model: a parse that ends later is dropped.
    auto *watcher = new QFutureWatcher<SharedDocument>(this);
    // Connected before the future is set, so that a quick parse cannot finish unheard. Naming the
    // model as context runs `done` on its thread.
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, done = std::move(done)] {
        // The watcher is the sender of the signal being handled, so it is deleted later and not at
        // once.
        watcher->deleteLater();
        done(watcher->future().takeResult());
    });
    // The worker holds only the shared text and calls static code, so it touches no member of the
    // model.
    watcher->setFuture(QtConcurrent::run([text = std::move(text), cleaned] {
        return cleaned ? parsed(cleanedText(*text)) : parsed(*text);
    }));
}

DisplayMode LibraryModel::displayMode(const ClipSummary &clip) const
{
    // A mode chosen by hand wins over the format's default, even after the format is changed.
    if (const auto it = m_displayModeOverrides.find(clip.item.id);
        it != m_displayModeOverrides.end())
        return it->second;
    switch (clip.item.detectedFormat) {
    case ContentFormat::markdown:
        return DisplayMode::raw;
    case ContentFormat::claudeResponse:
        return m_settings.parsesClaudeResponses() ? DisplayMode::document : DisplayMode::text;
    default:
        return DisplayMode::text;
    }
}

DisplayMode LibraryModel::displayMode(const TextFile &file) const
{
    if (const auto it = m_displayModeOverrides.find(file.id); it != m_displayModeOverrides.end())
        return it->second;
    return FileDocumentRule::defaultDisplayMode(file);
}

void LibraryModel::setDisplayMode(DisplayMode mode, const ClipSummary &clip)
{
    m_displayModeOverrides[clip.item.id] = mode;
    emit displayModeOverridesChanged();
    // The section index and the select-all mark belong to the view being left. Both concern clips
    // only, so the overload for files leaves them alone.
    setCurrentSectionIndex(0);
    setEverythingSelected(false);
}

void LibraryModel::setDisplayMode(DisplayMode mode, const TextFile &file)
{
    m_displayModeOverrides[file.id] = mode;
    emit displayModeOverridesChanged();
}

void LibraryModel::cycleDisplayMode()
{
    DisplayMode old;
    if (const auto file = selectedFile()) {
        old = displayMode(*file);
        // Relies on the modes being numbered 0 to 2 in the order document, text, raw: from 2, (2 +
        // 1) % 3 gives 0. The messages below are picked by the old mode and describe the one after
        // it, so a new or moved mode means changing both.
        setDisplayMode(DisplayMode((static_cast<int>(old) + 1) % 3), *file);
    } else if (const auto clip = selectedClip()) {
        old = displayMode(*clip);
        setDisplayMode(DisplayMode((static_cast<int>(old) + 1) % 3), *clip);
    } else {
        return;
    }
    switch (old) {
    case DisplayMode::document:
        announce("Showing plain text.");
        break;
    case DisplayMode::text:
        announce("Showing the exact copied text.");
        break;
    case DisplayMode::raw:
        announce("Rendered as a document.");
        break;
    }
}

std::vector<DocumentSection> LibraryModel::sections(const ClipSummary &clip)
{
    if (!isProse(clip.item.detectedFormat) || displayMode(clip) == DisplayMode::raw)
        return {};
    auto document = shownDocument(clip);
    // Comparing pointers is enough because m_sectionsDocument keeps the old document alive, so its
    // address cannot be reused. When the whole document replaces an opening, the pointer differs
    // and the sections are made anew.
    if (document != m_sectionsDocument) {
        m_documentSections = DocumentSections::sections(*document);
        m_sectionsDocument = std::move(document);
    }
    return m_documentSections;
}

std::vector<DocumentSection> LibraryModel::currentSections()
{
    const auto clip = selectedClip();
    if (!clip)
        return {};
    return sections(*clip);
}

std::string LibraryModel::plainText(const ClipSummary &clip)
{
    if (!isProse(clip.item.detectedFormat)) {
        if (clip.holdsTexts())
            return clip.item.normalizedText;
        const auto fetched = whole(clip);
        return fetched ? fetched->item.normalizedText : std::string();
    }
    // Uses document, not shownDocument, so the text is complete even while the pane shows only an
    // opening; a long text not cached yet is parsed on this thread.
    return PlainTextRenderer::render(*document(clip));
}

void LibraryModel::moveSection(int delta)
{
    const auto list = currentSections();
    if (list.size() < 2)
        return;
    const int count = static_cast<int>(list.size());
    // Stops at both ends: with 5 sections, index 4 and a delta of 1 stay at 4, yet the scroll is
    // requested and the position announced again. An index left over from a longer list is brought
    // into range too.
    setCurrentSectionIndex(std::clamp(m_currentSectionIndex + delta, 0, count - 1));
    requestSectionScroll();
    // While this is set, noteScrolled ignores reports, so headings passed on the way do not
    // replace the one chosen.
    setScrollingToSection(true);

    // Each jump takes a new number. With jumps at 0 and 100 ms, the step due at 320 finds its
    // number outdated and does nothing; the one due at 420 ends the scrolling.
    const auto token = ++m_scrollSettle;
    after(sectionSettleTime, [model = QPointer(this), token] {
        if (model && model->m_scrollSettle == token)
            model->setScrollingToSection(false);
    });

    // A heading without words gives no title: the line never starts with a bare dash.
    const auto &title = list[static_cast<std::size_t>(m_currentSectionIndex)].title;
    const auto position =
        std::to_string(m_currentSectionIndex + 1) + " of " + std::to_string(count);
    if (title && !text::trimmed(*title).empty())
        announce(*title + " — " + position);
    else
        announce(position);
}

void LibraryModel::noteScrolled(int block, const ClipSummary &clip)
{
    if (m_isScrollingToSection)
        return;
    // A negative block would turn into a huge index in the conversion below.
    if (block < 0)
        return;
    const auto index = static_cast<std::size_t>(block);
    const auto list = sections(clip);
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The upper bound is exclusive: with sections 0 to 4 and 4 to 9, block 4 belongs to the
        // second. A block outside every section leaves the index as it was.
        if (list[i].range.lowerBound <= index && index < list[i].range.upperBound) {
            setCurrentSectionIndex(static_cast<int>(i));
            return;
        }
    }
}

} // namespace morvane
