#pragma once

#include <string>

namespace morvane {

// The failure of the clip store, as the user reads it in the main window's banner.
struct ClipboardStoreError {
    enum class Kind {
        containerUnavailable, // the store could not be opened at launch
        operationFailed,      // one operation failed; `operation` names it
    };

    Kind kind = Kind::operationFailed;
    std::string operation;  // a short lower-case phrase, e.g. "save a clip"
    std::string underlying; // the description of the error underneath

    static ClipboardStoreError containerUnavailable(std::string underlying);
    static ClipboardStoreError operationFailed(std::string operation, std::string underlying);

    // "Morvane could not open its library: …" or "Morvane could not <operation>: …".
    std::string description() const;

    bool operator==(const ClipboardStoreError &) const = default;
};

// The operation phrases, one per store operation.
namespace ClipboardStoreOperation {
inline constexpr const char *loadClips = "read the library";
inline constexpr const char *loadClip = "read a clip";
inline constexpr const char *loadCollections = "read collections";
inline constexpr const char *upsert = "save a clip";
inline constexpr const char *deleteClips = "delete clips";
inline constexpr const char *deleteAllClips = "clear the library";
inline constexpr const char *replaceCollections = "save collections";
} // namespace ClipboardStoreOperation

} // namespace morvane
