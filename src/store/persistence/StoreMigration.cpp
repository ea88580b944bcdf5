#include "store/persistence/StoreMigration.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

namespace morvane::StoreMigration {

bool FileOperations::exists(const std::filesystem::path &path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

void FileOperations::move(const std::filesystem::path &from, const std::filesystem::path &to)
{
    // RENAME_NOREPLACE: a file that appeared at the target meanwhile is never replaced.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        throw std::filesystem::filesystem_error("cannot move store file", from, to,
                                                std::error_code(errno, std::generic_category()));
    }
}

std::vector<std::string> migrateStore(const std::filesystem::path &folder)
{
    FileOperations files;
    return migrateStore(folder, files);
}

std::vector<std::string> migrateStore(const std::filesystem::path &folder, FileOperations &files)
{
    const auto earlier = [&](const char *suffix) {
        return folder / (std::string(earlierStoreName) + suffix);
    };
    const auto current = [&](const char *suffix) {
        return folder / (std::string(currentStoreName) + suffix);
    };

    for (const char *suffix : storeSuffixes) {
        if (files.exists(current(suffix))) {
            return {};
        }
    }
    if (!files.exists(earlier(""))) {
        return {};
    }

    // The store file goes first: should the process stop half-way, the current store
    // then opens without a journal rather than a journal without its store.
    std::vector<const char *> moved;
    for (const char *suffix : storeSuffixes) {
        if (!files.exists(earlier(suffix))) {
            continue;
        }
        try {
            files.move(earlier(suffix), current(suffix));
            moved.push_back(suffix);
        } catch (const std::exception &) {
            // Put back what moved, journals before the store. Should one not go back,
            // stop there: the files still moved then stay together under the current
            // names, which is what the result reports.
            while (!moved.empty()) {
                try {
                    files.move(current(moved.back()), earlier(moved.back()));
                } catch (const std::exception &) {
                    break;
                }
                moved.pop_back();
            }
            break;
        }
    }

    std::vector<std::string> names;
    for (const char *suffix : moved) {
        names.push_back(std::string(currentStoreName) + suffix);
    }
    return names;
}

} // namespace morvane::StoreMigration
