#pragma once

// One undo history per open file, kept while the file stays open. Main thread only. The
// owner of the open files makes one and hands it to whatever needs the histories.

#include <memory>
#include <set>
#include <unordered_map>

#include <QUndoStack>

#include "core/shared/Uuid.hpp"

namespace morvane {

class FileUndoRegistry {
public:
    FileUndoRegistry() = default;
    FileUndoRegistry(const FileUndoRegistry &) = delete;
    FileUndoRegistry &operator=(const FileUndoRegistry &) = delete;

    // The file's undo stack, made on first request with a limit of 200 levels; the same
    // id gives the same stack until it is dropped.
    QUndoStack *manager(const Uuid &id);
    // Drops every stack whose file is not in the set, with its history.
    void keepOnly(const std::set<Uuid> &ids);

private:
    std::unordered_map<Uuid, std::unique_ptr<QUndoStack>> m_managers;
};

} // namespace morvane
