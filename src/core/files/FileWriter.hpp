#pragma once

// Writes an open file back in place, in its own encoding, mark and line endings, never
// leaving a half-written file at its location.

#include <optional>
#include <string>

#include "core/files/FileFingerprint.hpp"
#include "core/files/TextFile.hpp"

namespace morvane {

struct FileWriteError {
    enum class Kind {
        cannotEncode,
        failed,
        // Another program changed the file since it was read: nothing was written.
        changedOnDisk,
    };
    Kind kind = Kind::failed;
    std::string name;   // the file's displayName
    std::string reason; // failed only: a sentence saying what the system refused

    static FileWriteError cannotEncode(std::string name)
    {
        return {Kind::cannotEncode, std::move(name), {}};
    }
    static FileWriteError failed(std::string name, std::string reason)
    {
        return {Kind::failed, std::move(name), std::move(reason)};
    }
    static FileWriteError changedOnDisk(std::string name)
    {
        return {Kind::changedOnDisk, std::move(name), {}};
    }

    std::string message() const;
    std::string description() const { return message(); }

    bool operator==(const FileWriteError &) const = default;
};

namespace FileWriter {

// The name of a save's temporary sibling begins with this; a UUID follows.
inline constexpr std::string_view temporaryPrefix = ".morvane-save-";

// The bytes a save writes. Throws Failure<FileWriteError> (cannotEncode).
std::string bytes(const TextFile &file);

// Writes the file through a temporary sibling that is fsynced and renamed over it,
// keeping the original's mode (and owner where allowed), then fsyncs the folder.
// Immediately before the rename the file on disk is compared with the fingerprint it had
// when it was read: another program's change is never overwritten, the save ends with
// changedOnDisk instead. A file deleted meanwhile is written anew.
// Returns the fingerprint read afterwards. Throws Failure<FileWriteError>.
std::optional<FileFingerprint> writeSynchronously(const TextFile &file);

// A system error number worded as the reason of `failed`.
std::string describe(int errorNumber);

} // namespace FileWriter
} // namespace morvane
