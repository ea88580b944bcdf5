#pragma once

// One open text file: where it lives, how it was decoded, the format it was judged to
// have, its on-disk state at the last read or write, and the text being edited.

#include <filesystem>
#include <optional>
#include <string>

#include "core/files/FileFingerprint.hpp"
#include "core/files/FileTextCodec.hpp"
#include "core/parsing/ContentFormat.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane {

struct TextFile {
    Uuid id;                   // fresh for every read that opens a file; a reload keeps it
    std::filesystem::path url; // canonical: normalised, symbolic links resolved
    std::string displayName;   // last component of url, used in every message
    DecodedText decoded;
    ContentFormat format = ContentFormat::plainText;
    std::optional<FileFingerprint> fingerprint;
    std::string buffer;      // the text being edited, LF line endings
    std::string savedBuffer; // the text last read from or written to disk
    bool isEditing = false;

    bool operator==(const TextFile &) const = default;

    bool hasUnsavedEdits() const { return buffer != savedBuffer; }
    // Only the writer asks: an unchanged text is written back byte for byte as read.
    bool isChangedSinceRead() const { return buffer != decoded.buffer; }
};

} // namespace morvane
