#include "app/files/OpenFileStore.hpp"

#include <algorithm>

namespace morvane {

OpenFileStore::OpenFileStore(QObject *parent) : QObject(parent) {}

void OpenFileStore::setFiles(std::vector<TextFile> files)
{
    if (files == m_files) {
        return;
    }
    m_files = std::move(files);
    emit filesChanged();
}

std::optional<TextFile> OpenFileStore::file(const Uuid &id) const
{
    const auto found =
        std::find_if(m_files.begin(), m_files.end(), [&](const auto &f) { return f.id == id; });
    return found == m_files.end() ? std::nullopt : std::optional<TextFile>(*found);
}

std::optional<TextFile> OpenFileStore::file(const std::filesystem::path &url) const
{
    const auto found = std::find_if(m_files.begin(), m_files.end(),
                                    [&](const auto &f) { return f.url.native() == url.native(); });
    return found == m_files.end() ? std::nullopt : std::optional<TextFile>(*found);
}

TextFile OpenFileStore::open(TextFile file)
{
    if (auto existing = this->file(file.url)) {
        return *existing;
    }
    m_files.push_back(std::move(file));
    emit filesChanged();
    return m_files.back();
}

TextFile *OpenFileStore::entry(const Uuid &id)
{
    const auto found =
        std::find_if(m_files.begin(), m_files.end(), [&](const auto &f) { return f.id == id; });
    return found == m_files.end() ? nullptr : &*found;
}

void OpenFileStore::update(TextFile file)
{
    if (TextFile *target = entry(file.id)) {
        *target = std::move(file);
        emit filesChanged();
    }
}

void OpenFileStore::setBuffer(std::string buffer, const Uuid &id)
{
    if (TextFile *target = entry(id)) {
        target->buffer = std::move(buffer);
        emit filesChanged();
    }
}

void OpenFileStore::setEditing(bool isEditing, const Uuid &id)
{
    if (TextFile *target = entry(id)) {
        target->isEditing = isEditing;
        emit filesChanged();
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
    std::erase_if(m_files, [&](const auto &f) { return f.id == id; });
    emit filesChanged();
}

void OpenFileStore::closeAll()
{
    m_files.clear();
    emit filesChanged();
}

} // namespace morvane
