/*
 * Keeps the open files in one vector, searched linearly by id or by path text. Edits to a single
 * file go through entry(), which yields a pointer into the vector, and then changedAt(), which
 * reports the row that pointer stands for. Removals go through removeAt(), which sends only the
 * row signal, so its callers send filesChanged() once after their last step.
 */
#include "app/files/OpenFileStore.hpp"

#include <algorithm>

namespace morvane {

OpenFileStore::OpenFileStore(QObject *parent) : QObject(parent) {}

void OpenFileStore::setFiles(std::vector<TextFile> files)
{
    if (files == m_files) {
        return;
    }
    // Turn the list into the new one a step at a time: drop what is gone, then settle each
    // row in order by a change, a move from further down, or an insertion.
    for (std::size_t row = m_files.size(); row-- > 0;) {
        // From the end, so that an erase leaves the rows still to be visited at their numbers.
        // With A B C open and C A D wanted, this pass removes B at row 1.
        const Uuid &id = m_files[row].id;
        if (std::none_of(files.begin(), files.end(), [&](const auto &f) { return f.id == id; })) {
            removeAt(row);
        }
    }
    for (std::size_t row = 0; row < files.size(); ++row) {
        TextFile &wanted = files[row];
        // Rows before this one are settled already, so the search starts here. In the example row
        // 0 finds C at 1 and moves it up, row 1 already holds A, and row 2 inserts D.
        const auto found = std::find_if(
            m_files.begin() + static_cast<std::ptrdiff_t>(std::min(row, m_files.size())),
            m_files.end(), [&](const auto &f) { return f.id == wanted.id; });
        if (found == m_files.end()) {
            m_files.insert(m_files.begin() + static_cast<std::ptrdiff_t>(row), std::move(wanted));
            // The id is read from the list because `wanted` has been moved from.
            emit inserted(m_files[row].id, static_cast<qsizetype>(row));
            continue;
        }
        const auto from = static_cast<std::size_t>(found - m_files.begin());
        if (from != row) {
            // Brings the found file up to `row` and shifts those between down by one: with row 0
            // and from 2, A B C becomes C A B.
            std::rotate(m_files.begin() + static_cast<std::ptrdiff_t>(row), found, found + 1);
            emit moved(m_files[row].id, static_cast<qsizetype>(from), static_cast<qsizetype>(row));
        }
        // Also checked after a move, so a file that both moved and differs is told as moved, then
        // changed.
        if (!(m_files[row] == wanted)) {
            m_files[row] = std::move(wanted);
            emit changed(m_files[row].id, static_cast<qsizetype>(row));
        }
    }
    // Left over only when the old list held an id more often than the new one.
    while (m_files.size() > files.size()) {
        removeAt(m_files.size() - 1);
    }
    emit filesChanged();
}

void OpenFileStore::changedAt(std::size_t row)
{
    emit changed(m_files[row].id, static_cast<qsizetype>(row));
    emit filesChanged();
}

void OpenFileStore::removeAt(std::size_t row)
{
    // A copy, since a reference into the vector would no longer name this file after the erase.
    const Uuid id = m_files[row].id;
    m_files.erase(m_files.begin() + static_cast<std::ptrdiff_t>(row));
    emit removed(id, static_cast<qsizetype>(row));
}

std::optional<TextFile> OpenFileStore::file(const Uuid &id) const
{
    const TextFile *found = find(id);
    return found == nullptr ? std::nullopt : std::optional<TextFile>(*found);
}

const TextFile *OpenFileStore::find(const Uuid &id) const
{
    const auto found =
        std::find_if(m_files.begin(), m_files.end(), [&](const auto &f) { return f.id == id; });
    return found == m_files.end() ? nullptr : &*found;
}

std::optional<TextFile> OpenFileStore::file(const std::filesystem::path &url) const
{
    // Compares the exact text, where path's own == goes by components: "/a//b" and "/a/b" are
    // equal there but different here. FileOpener therefore looks up canonical paths.
    const auto found = std::find_if(m_files.begin(), m_files.end(),
                                    [&](const auto &f) { return f.url.native() == url.native(); });
    return found == m_files.end() ? std::nullopt : std::optional<TextFile>(*found);
}

TextFile OpenFileStore::open(TextFile file)
{
    // `this->` is needed because the parameter hides the member functions of the same name.
    if (auto existing = this->file(file.url)) {
        return *existing;
    }
    m_files.push_back(std::move(file));
    emit inserted(m_files.back().id, static_cast<qsizetype>(m_files.size() - 1));
    emit filesChanged();
    return m_files.back();
}

TextFile *OpenFileStore::entry(const Uuid &id)
{
    // The cast is sound because this member is not const, so neither is the list. The pointer
    // holds only until the vector is next resized or reordered.
    return const_cast<TextFile *>(find(id));
}

void OpenFileStore::update(TextFile file)
{
    if (TextFile *target = entry(file.id)) {
        *target = std::move(file);
        // Assigning in place leaves the element where it was, so its distance from the start is
        // its row.
        changedAt(static_cast<std::size_t>(target - m_files.data()));
    }
}

void OpenFileStore::setBuffer(std::string_view buffer, const Uuid &id)
{
    if (TextFile *target = entry(id)) {
        // Into the storage the buffer has: an editor hands on the whole text at every
        // keystroke.
        target->buffer.assign(buffer);
        changedAt(static_cast<std::size_t>(target - m_files.data()));
    }
}

void OpenFileStore::setEditing(bool isEditing, const Uuid &id)
{
    if (TextFile *target = entry(id)) {
        target->isEditing = isEditing;
        changedAt(static_cast<std::size_t>(target - m_files.data()));
    }
}

std::vector<Uuid> OpenFileStore::fileIDs() const
{
    std::vector<Uuid> ids;
    ids.reserve(m_files.size());
    for (const auto &f : m_files) {
        ids.push_back(f.id);
    }
    return ids;
}

void OpenFileStore::close(const Uuid &id)
{
    // Goes through the whole list rather than stopping at a match, as setFiles() can store an id
    // twice.
    for (std::size_t row = m_files.size(); row-- > 0;) {
        if (m_files[row].id == id) {
            removeAt(row);
        }
    }
    emit filesChanged();
}

void OpenFileStore::closeAll()
{
    for (std::size_t row = m_files.size(); row-- > 0;) {
        removeAt(row);
    }
    emit filesChanged();
}

} // namespace morvane
