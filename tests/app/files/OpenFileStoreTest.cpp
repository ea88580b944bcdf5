/*
 * Checks the list of open files, its signals and the undo histories kept beside it. The store
 * holds one entry per location and reports changes in two ways: filesChanged for the list as a
 * whole, and inserted, removed, moved and changed for single rows. RowMirror replays the row
 * signals on its own copy and compares it with the store at every step, so the store has to apply
 * and announce its changes one at a time. FileUndoRegistry is tested apart from the store.
 */
#include "app/files/OpenFileStore.hpp"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "app/files/FileUndoRegistry.hpp"

namespace open_file_store_test {

using namespace morvane;

namespace {

// Each call makes a new id, so two calls with one path give the same location but different
// entries. Buffer and saved buffer start equal, which means no unsaved edits.
TextFile fileAt(const std::string &path, const std::string &text = "text")
{
    TextFile file;
    file.id = Uuid::generate();
    file.url = path;
    // For "/d/a.md" the last slash is at 2, so the name starts at 3. Without a slash, npos + 1
    // wraps to 0 and the whole path is the name.
    file.displayName = path.substr(path.rfind('/') + 1);
    file.decoded = FileTextCodec::decode(text);
    file.buffer = file.decoded.buffer;
    file.savedBuffer = file.decoded.buffer;
    return file;
}

} // namespace

TEST(OpenFileStore, OpenKeepsOneEntryPerLocation)
{
    OpenFileStore store;
    QSignalSpy changed(&store, &OpenFileStore::filesChanged);
    const TextFile a = fileAt("/d/a.md");
    const TextFile b = fileAt("/d/b.md");

    EXPECT_EQ(store.open(a), a);
    EXPECT_EQ(store.open(b), b);
    // Same location, but another id and other text. The store returns the entry it has and signals
    // nothing, which is why three opens give two signals.
    const TextFile again = fileAt("/d/a.md", "other");
    EXPECT_EQ(store.open(again), a); // the entry that was there, with its own id
    EXPECT_EQ(store.fileIDs(), (std::vector<Uuid>{a.id, b.id}));
    EXPECT_EQ(changed.count(), 2);

    EXPECT_EQ(store.file(b.id), b);
    EXPECT_EQ(store.file(std::filesystem::path("/d/a.md")), a);
    EXPECT_EQ(store.file(Uuid::generate()), std::nullopt);
    EXPECT_EQ(store.file(std::filesystem::path("/d/c.md")), std::nullopt);
}

TEST(OpenFileStore, ChangesOnlyTheEntryWithTheIdAndNotifiesOnlyThen)
{
    OpenFileStore store;
    const TextFile a = store.open(fileAt("/d/a.md"));
    const TextFile b = store.open(fileAt("/d/b.md"));
    QSignalSpy changed(&store, &OpenFileStore::filesChanged);

    // An id the store does not hold: all three ways to change an entry must ignore it, without
    // adding a row or sending a signal.
    const Uuid stranger = Uuid::generate();
    store.setBuffer("x", stranger);
    store.setEditing(true, stranger);
    TextFile unknown = a;
    unknown.id = stranger;
    store.update(unknown);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(store.files(), (std::vector<TextFile>{a, b}));

    store.setBuffer("edited", a.id);
    store.setEditing(true, b.id);
    TextFile replaced = b;
    replaced.displayName = "renamed";
    // The copy b was taken before setEditing(), and update() replaces the whole entry, so without
    // this line the update would turn editing off again.
    replaced.isEditing = true;
    store.update(replaced);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(store.files()[0].buffer, "edited");
    // Typing changes buffer only. The saved text must stay, since the difference between them
    // marks the file as edited.
    EXPECT_EQ(store.files()[0].savedBuffer, a.savedBuffer);
    EXPECT_EQ(store.files()[1], replaced);
}

TEST(OpenFileStore, AssigningAnEqualListIsSilentAndClosingAlwaysNotifies)
{
    OpenFileStore store;
    const TextFile a = store.open(fileAt("/d/a.md"));
    const TextFile b = store.open(fileAt("/d/b.md"));
    const TextFile c = store.open(fileAt("/d/c.md"));
    QSignalSpy changed(&store, &OpenFileStore::filesChanged);

    // The list is compared with the one held, so assigning what is already there sends nothing.
    store.setFiles(store.files());
    EXPECT_EQ(changed.count(), 0);
    auto differing = store.files();
    differing[1].isEditing = true;
    store.setFiles(differing);
    EXPECT_EQ(changed.count(), 1);

    // Closing notifies even when no entry has the id. The count runs from 1 after the assignment
    // to 2 here, 3 for b and 4 for closeAll().
    store.close(Uuid::generate());
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(store.files().size(), 3u);
    store.close(b.id);
    EXPECT_EQ(store.fileIDs(), (std::vector<Uuid>{a.id, c.id}));
    store.closeAll();
    EXPECT_TRUE(store.files().empty());
    EXPECT_EQ(changed.count(), 4);
}

// A list model's copy of the rows, kept only from the row signals. Each signal is checked
// against the store as it stands when the signal comes.
class RowMirror {
public:
    // Starts from the rows the store has now and follows signals from then on. The lambdas capture
    // this without a context object, so the store must not signal after the mirror is gone.
    explicit RowMirror(OpenFileStore &store) : m_store(store), m_ids(store.fileIDs())
    {
        QObject::connect(&store, &OpenFileStore::inserted, [this](const Uuid &id, qsizetype row) {
            m_ids.insert(m_ids.begin() + row, id);
            check(id, row);
        });
        QObject::connect(&store, &OpenFileStore::removed, [this](const Uuid &id, qsizetype row) {
            // The row is the place before the removal, so the id has to be checked before it is
            // erased.
            EXPECT_EQ(m_ids.at(static_cast<std::size_t>(row)), id);
            m_ids.erase(m_ids.begin() + row);
            EXPECT_EQ(m_ids, m_store.fileIDs());
        });
        QObject::connect(&store, &OpenFileStore::moved,
                         [this](const Uuid &id, qsizetype from, qsizetype to) {
                             EXPECT_EQ(m_ids.at(static_cast<std::size_t>(from)), id);
                             // The target row counts after the row has been taken out: moving a
                             // from 0 to 2 in a, b, c gives b, c, a. Qt's beginMoveRows() would
                             // name that target 3.
                             m_ids.erase(m_ids.begin() + from);
                             m_ids.insert(m_ids.begin() + to, id);
                             check(id, to);
                         });
        QObject::connect(&store, &OpenFileStore::changed, [this](const Uuid &id, qsizetype row) {
            check(id, row);
            ++changes;
        });
    }

    const std::vector<Uuid> &ids() const { return m_ids; }
    int changes = 0;

private:
    void check(const Uuid &id, qsizetype row)
    {
        // Comparing the whole list at each signal requires the store to be exactly one step
        // further, neither still unchanged nor already at its final state.
        EXPECT_EQ(m_ids, m_store.fileIDs());
        EXPECT_EQ(m_store.files().at(static_cast<std::size_t>(row)).id, id);
    }

    OpenFileStore &m_store;
    std::vector<Uuid> m_ids;
};

TEST(OpenFileStore, RowSignalsLetACopyOfTheRowsFollowEveryChange)
{
    OpenFileStore store;
    RowMirror mirror(store);
    const TextFile a = store.open(fileAt("/d/a.md"));
    const TextFile b = store.open(fileAt("/d/b.md"));
    const TextFile c = store.open(fileAt("/d/c.md"));
    const TextFile d = store.open(fileAt("/d/d.md"));
    store.setBuffer("edited", c.id);
    EXPECT_EQ(mirror.changes, 1);

    // Reordered, one gone, one new, one changed in the same assignment.
    TextFile changedB = b;
    changedB.isEditing = true;
    const TextFile e = fileAt("/d/e.md");
    // From a, b, c, d to d, e, a, b: c goes, e comes, d moves to the front, and b alone counts as
    // changed, taking the counter from 1 to 2.
    store.setFiles({store.files()[3], e, store.files()[0], changedB});
    EXPECT_EQ(mirror.ids(), (std::vector<Uuid>{d.id, e.id, a.id, b.id}));
    EXPECT_EQ(mirror.changes, 2);

    // An id held twice, then once.
    store.setFiles({store.files()[0], store.files()[0]});
    store.setFiles({store.files()[0]});
    store.close(d.id);
    store.open(a);
    store.open(b);
    store.closeAll();
    EXPECT_TRUE(mirror.ids().empty());
}

TEST(FileUndoRegistry, KeepsOneHistoryPerOpenFile)
{
    FileUndoRegistry registry;
    const Uuid a = Uuid::generate();
    const Uuid b = Uuid::generate();
    QUndoStack *first = registry.manager(a);
    // The same history must come back on each request, or edits would be split between stacks.
    EXPECT_EQ(registry.manager(a), first);
    EXPECT_NE(registry.manager(b), first);
    EXPECT_EQ(first->undoLimit(), 200);

    first->push(new QUndoCommand("typing")); // the stack owns its commands
    registry.keepOnly({a});
    EXPECT_EQ(registry.manager(a)->count(), 1);

    // With no file left to keep, asking for a again gives an empty history, so its count falls
    // from 1 to 0.
    registry.keepOnly({});
    EXPECT_EQ(registry.manager(a)->count(), 0);
}

} // namespace open_file_store_test
