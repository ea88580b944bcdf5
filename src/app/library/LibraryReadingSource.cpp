#include "app/library/LibraryReadingSource.hpp"

#include <tuple>

#include "app/clipboard/ClipboardRepository.hpp"
#include "app/files/OpenFileStore.hpp"
#include "app/library/LibraryModel.hpp"
#include "platform/shared/QtText.hpp"

namespace morvane {

namespace {

// Whether the pane shows two states of the selected file alike. While the file is edited
// the editor shows the buffer itself: only whether it differs from the saved text shows
// (the unsaved dot), with every other field.
bool shownAlike(const TextFile *a, const TextFile *b)
{
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    if (!a->isEditing || !b->isEditing) {
        return *a == *b;
    }
    const auto fields = [](const TextFile &file) {
        return std::tie(file.id, file.url, file.displayName, file.decoded, file.format,
                        file.fingerprint, file.savedBuffer);
    };
    return fields(*a) == fields(*b) && a->hasUnsavedEdits() == b->hasUnsavedEdits();
}

} // namespace

LibraryReadingSource::LibraryReadingSource(LibraryModel &model, QObject *parent)
    : ReadingPaneSource(parent), m_model(model)
{
    for (auto signal :
         {&LibraryModel::selectionChanged, &LibraryModel::focusChanged,
          &LibraryModel::isEverythingSelectedChanged, &LibraryModel::displayModeOverridesChanged}) {
        connect(&model, signal, this, &ReadingPaneSource::changed);
    }
    connect(&model, &LibraryModel::currentSectionIndexChanged, this,
            &ReadingPaneSource::currentSectionIndexChanged);
    // The search and the chosen collection matter to the pane only while it shows the top
    // result for want of a selection: a keystroke that leaves the same clip on top changes
    // nothing there, and the pane is not built again.
    connect(this, &ReadingPaneSource::changed, this, [this] { m_subjectID = subjectID(); });
    for (auto signal : {&LibraryModel::selectedCollectionIDChanged, &LibraryModel::queryChanged}) {
        connect(&model, signal, this, [this] {
            if (subjectID() != m_subjectID) {
                emit changed();
            }
        });
    }
    // A clip kept without its text is shown again once the store has read the text; the
    // texts read ahead for other clips change nothing here.
    connect(&model, &LibraryModel::clipTextArrived, this, [this](const Uuid &id) {
        if (subjectID() == id) {
            emit changed();
        }
    });
    // A long text shown from its opening is shown whole once parsed.
    connect(&model, &LibraryModel::documentCompleted, this, &ReadingPaneSource::changed);
    // A clip's text or format, or a file's buffer, changes what the pane shows.
    connect(&model.repository(), &ClipboardRepository::summariesChanged, this,
            &ReadingPaneSource::changed);
    // Typing into the editor changes only the buffer; the editor shows that itself, and
    // showing the file again would rebuild the editor under the cursor.
    connect(&model.files(), &OpenFileStore::filesChanged, this, [this] {
        const TextFile *entry = selectedEntry();
        if (shownAlike(entry, m_file.get())) {
            m_fileStale = true;
            return;
        }
        takeFile(entry);
        emit changed();
    });
    // The copy the pane is about to ask for.
    connect(&model, &LibraryModel::selectionChanged, this, [this] { takeFile(selectedEntry()); });
    connect(&model, &LibraryModel::statusMessageChanged, this,
            &ReadingPaneSource::statusMessageChanged);
    connect(&model, &LibraryModel::sectionScrollRequestChanged, this,
            &ReadingPaneSource::sectionScrollRequested);
    m_subjectID = subjectID();
    takeFile(selectedEntry());
}

std::optional<Uuid> LibraryReadingSource::subjectID() const
{
    const auto &selection = m_model.selection();
    if (selection && (selection->isFile() || m_model.repository().held(selection->id))) {
        return selection->id;
    }
    const auto results = m_model.results();
    if (results.empty()) {
        return std::nullopt;
    }
    return results.front()->item.id;
}

const TextFile *LibraryReadingSource::selectedEntry() const
{
    const auto &selection = m_model.selection();
    if (!selection || !selection->isFile()) {
        return nullptr;
    }
    return m_model.files().find(selection->id);
}

void LibraryReadingSource::takeFile(const TextFile *entry) const
{
    m_file = entry ? std::make_shared<const TextFile>(*entry) : nullptr;
    m_fileStale = false;
}

std::shared_ptr<const TextFile> LibraryReadingSource::selectedFile() const
{
    const TextFile *entry = selectedEntry();
    if (entry == nullptr) {
        return nullptr;
    }
    if (!m_file || m_fileStale || m_file->id != entry->id) {
        takeFile(entry);
    }
    return m_file;
}

std::optional<ClipSummary> LibraryReadingSource::selectedClip() const
{
    return m_model.selectedClip();
}

bool LibraryReadingSource::contentHasFocus() const
{
    return m_model.focus() == FocusTarget::content;
}

void LibraryReadingSource::focusContent()
{
    m_model.setFocus(FocusTarget::content);
}

int LibraryReadingSource::currentSectionIndex() const
{
    return m_model.currentSectionIndex();
}

int LibraryReadingSource::sectionScrollRequest() const
{
    return m_model.sectionScrollRequest();
}

bool LibraryReadingSource::isEverythingSelected() const
{
    return m_model.isEverythingSelected();
}

std::optional<QString> LibraryReadingSource::statusMessage() const
{
    const auto &message = m_model.statusMessage();
    if (!message) {
        return std::nullopt;
    }
    return toQString(*message);
}

DisplayMode LibraryReadingSource::displayMode(const ClipSummary &clip) const
{
    return m_model.displayMode(clip);
}

DisplayMode LibraryReadingSource::displayMode(const TextFile &file) const
{
    return m_model.displayMode(file);
}

SharedDocument LibraryReadingSource::document(const ClipSummary &clip) const
{
    return m_model.shownDocument(clip);
}

SharedDocument LibraryReadingSource::document(const TextFile &file) const
{
    return m_model.shownDocument(file);
}

std::vector<DocumentSection> LibraryReadingSource::sections(const ClipSummary &clip) const
{
    return m_model.sections(clip);
}

void LibraryReadingSource::setDisplayMode(DisplayMode mode, const ClipSummary &clip)
{
    m_model.setDisplayMode(mode, clip);
}

void LibraryReadingSource::setDisplayMode(DisplayMode mode, const TextFile &file)
{
    m_model.setDisplayMode(mode, file);
}

void LibraryReadingSource::noteScrolled(int block, const ClipSummary &clip)
{
    m_model.noteScrolled(block, clip);
}

void LibraryReadingSource::copy(const std::string &text)
{
    m_model.copy(text);
}

void LibraryReadingSource::copySelected()
{
    m_model.copySelected();
}

void LibraryReadingSource::pasteSelected()
{
    m_model.pasteSelected();
}

void LibraryReadingSource::toggleFavoriteSelected()
{
    m_model.toggleFavoriteSelected();
}

void LibraryReadingSource::deleteClip(const Uuid &id)
{
    m_model.deleteClip(id);
}

void LibraryReadingSource::announce(const QString &message)
{
    m_model.announce(fromQString(message));
}

void LibraryReadingSource::setFormat(ContentFormat format, const Uuid &id)
{
    m_model.setFormat(format, id);
}

} // namespace morvane
