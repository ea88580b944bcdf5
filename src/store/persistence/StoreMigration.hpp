#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Carries a user's library over from the earlier product, whose store files lie in the
// same support folder under an earlier name. Silent and safe to repeat: the
// environment runs it at every start, before the clip store is opened.
namespace morvane::StoreMigration {

inline constexpr const char *earlierStoreName = "Ulvar.store";
inline constexpr const char *currentStoreName = "Morvane.store";

// The name endings of a store's files: the store itself, its write-ahead log and the
// log's shared-memory index.
inline constexpr const char *storeSuffixes[] = {"", "-wal", "-shm"};

// The file operations the move needs, so that a failing move can be shown in tests.
class FileOperations {
public:
    virtual ~FileOperations() = default;
    // True when anything (a dangling link included) stands at the path.
    virtual bool exists(const std::filesystem::path &path);
    // Renames without replacing; throws std::filesystem::filesystem_error on failure.
    virtual void move(const std::filesystem::path &from, const std::filesystem::path &to);
};

// Moves the earlier store files in `folder` to the current names and returns the file
// names it moved. The files move all together or not at all: nothing moves when any
// current store file already exists (a journal left without its store would otherwise
// be paired with the earlier store) or when the earlier store file itself is missing
// (its journal alone belongs to no store); a move that fails puts back the ones done.
std::vector<std::string> migrateStore(const std::filesystem::path &folder);
std::vector<std::string> migrateStore(const std::filesystem::path &folder, FileOperations &files);

} // namespace morvane::StoreMigration
