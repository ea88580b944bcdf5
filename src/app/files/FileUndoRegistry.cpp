/*
 * Creates undo stacks lazily and owns them, so a pointer from manager() dangles once keepOnly()
 * drops that id.
 */
#include "app/files/FileUndoRegistry.hpp"

namespace morvane {

QUndoStack *FileUndoRegistry::manager(const Uuid &id)
{
    auto &slot = m_managers[id];
    if (!slot) {
        slot = std::make_unique<QUndoStack>();
        // Qt takes a limit only while the stack is empty, so it is set at creation.
        slot->setUndoLimit(200);
    }
    return slot.get();
}

void FileUndoRegistry::keepOnly(const std::set<Uuid> &ids)
{
    std::erase_if(m_managers, [&](const auto &entry) { return !ids.contains(entry.first); });
}

} // namespace morvane
