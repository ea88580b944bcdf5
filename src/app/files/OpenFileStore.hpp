#pragma once

// The observable list of open files. Main thread only; every change that alters the
// list emits filesChanged() before the operation returns.
//
// Next to that whole-list signal, each step of a change is told row by row, so that a list
// model can follow without a reset: every row signal is sent once the list holds that step
// (and no later one), so a listener that applies them in order to its own copy of the rows
// always agrees with files(). filesChanged() follows the row signals of an operation.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QObject>

#include "core/files/TextFile.hpp"

namespace morvane {

class OpenFileStore : public QObject {
    Q_OBJECT

public:
    explicit OpenFileStore(QObject *parent = nullptr);

    const std::vector<TextFile> &files() const { return m_files; }
    // Replaces the list; an equal list is stored without telling observers.
    void setFiles(std::vector<TextFile> files);

    std::optional<TextFile> file(const Uuid &id) const;
    // The file as the store holds it, without a copy; none when no file has the id.
    const TextFile *find(const Uuid &id) const;
    // The file whose url is the same path text.
    std::optional<TextFile> file(const std::filesystem::path &url) const;

    // Appends the file, unless one with the same url is open: then that entry is
    // returned unchanged and the new value is dropped.
    TextFile open(TextFile file);
    // Replaces the entry with the same id in place; nothing happens without one.
    void update(TextFile file);
    void setBuffer(std::string_view buffer, const Uuid &id);
    void setEditing(bool isEditing, const Uuid &id);

    std::vector<Uuid> fileIDs() const;

    // Removes every entry with the id; observers hear of it even when none matched.
    void close(const Uuid &id);
    void closeAll();

signals:
    void filesChanged();
    // The file now at `row`.
    void inserted(const Uuid &id, qsizetype row);
    // The file that was at `row`, which is gone.
    void removed(const Uuid &id, qsizetype row);
    // The file that was at `from` and is now at `to`; the rows between shift by one.
    void moved(const Uuid &id, qsizetype from, qsizetype to);
    // The file at `row`, whose value was replaced.
    void changed(const Uuid &id, qsizetype row);

private:
    TextFile *entry(const Uuid &id);
    void changedAt(std::size_t row);
    void removeAt(std::size_t row);

    std::vector<TextFile> m_files;
};

} // namespace morvane
