#pragma once

// Replaces a file's whole content so that a reader sees the old file or the new one,
// never a part: the content goes into a temporary sibling (created exclusively, never
// through a link), which is fsynced and renamed over the target, and the folder is fsynced
// so that the rename survives a crash (both syncs left out for a file that need not be
// durable). A replaced file keeps its mode and, where allowed, its owner and group.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "core/shared/FileDescriptor.hpp"

namespace morvane {

struct AtomicWriteOptions {
    // The temporary sibling's name: this, then a UUID. Empty: "." + the target's name + ".".
    std::string temporaryPrefix = {};
    // The mode a file that does not exist yet is created with (the umask applies).
    mode_t newFileMode = 0600;
    // A target that is a symbolic link stays a link; the file it leads to is replaced.
    bool throughSymbolicLink = false;
    // The mode the new content gets whatever the replaced file had, set before the rename
    // and without the umask (a program that must be executable the moment it appears).
    std::optional<mode_t> mode = std::nullopt;
    // False for a file the program can make again, whose reader checks what it reads (a
    // cache): neither the file nor its folder is synced, so a write costs no wait on the
    // disk. A reader still sees the old file or the new one, never a mix, but a crash soon
    // after may leave the new one empty, cut short or zero-filled.
    bool durable = true;
};

class AtomicFile {
public:
    using Options = AtomicWriteOptions;

    // Opens the temporary sibling; error() tells whether that worked.
    explicit AtomicFile(std::filesystem::path target, Options options = {});
    // Removes the temporary sibling unless committed.
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Writes the whole content at once. Returns the error of the step that failed; the
    // target is then as it was and no temporary file is left behind.
    static std::error_code write(const std::filesystem::path &target, std::string_view data,
                                 const Options &options = {});

    // The file that a commit replaces (a link's final target when writing through links).
    const std::filesystem::path &target() const { return m_target; }
    // The first error so far; once set, appends do nothing and commit returns it.
    const std::error_code &error() const { return m_error; }

    bool append(std::string_view data);
    // Makes the written content the target's. The folder fsync that follows the rename is
    // not reported: the file has been replaced whatever it says.
    std::error_code commit();
    // The same, but `stillCurrent` is asked once the content is complete and synced,
    // immediately before the rename: when it says the target is no longer what the caller
    // read, nothing is renamed, the temporary file goes and the result is
    // `targetChanged()`. So a change made by another program is lost only if it lands in
    // the instant between that look and the rename.
    std::error_code commit(const std::function<bool()> &stillCurrent);
    // The error of a commit refused by its check.
    static std::error_code targetChanged();
    // Gives the complete, synced content the target's name only while no file has that
    // name: an existing file is never replaced, the result is then `file_exists`.
    std::error_code commitWithoutReplacing();

private:
    std::error_code finish(bool replacing, const std::function<bool()> &stillCurrent);
    void fail(int errorNumber);
    void setMode(std::optional<mode_t> mode);

    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    FileDescriptor m_descriptor;
    std::error_code m_error;
    bool m_committed = false;
    bool m_durable = true;
};

} // namespace morvane
