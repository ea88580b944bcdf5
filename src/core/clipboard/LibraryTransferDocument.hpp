#pragma once

// The library file: the whole clip library as one JSON document that leaves the program
// and comes back, on this machine or another. Written with sorted keys, one key per line,
// whole-second UTC dates ("2026-12-14T09:30:00Z") and upper-case UUIDs. Read as outside
// input: the format word and version must be ones this program writes, dates may carry
// fractions of a second or a numeric zone, unknown keys are ignored, an entry with a date
// the program cannot hold is left out and counted, and anything else that does not fit fails
// the whole file with a readable message.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/clipboard/ClipboardItem.hpp"
#include "core/codable/DecodingError.hpp"
#include "core/shared/Date.hpp"

namespace morvane::LibraryTransfer {

inline constexpr std::string_view formatWord = "ulvar.library";
inline constexpr std::int64_t currentVersion = 1;

struct Document {
    std::string format = std::string(formatWord);
    std::int64_t version = currentVersion;
    Date exportedAt;
    std::vector<ClipboardItem> items;
    // Read only: the entries left out for a date outside the years 1678 to 2261, which no
    // date of the program can hold.
    std::size_t outOfRangeDates = 0;

    // The file's text (UTF-8, two-space indents).
    std::string encoded() const;
    // Throws DecodingError naming what is wrong; nothing is returned from a file that fails.
    static Document decode(std::string_view text);
};

// The same text for these entries, handed to `write` a piece at a time: the head, each
// entry as it is encoded, the foot. A large library is never held a second time over, nor
// its whole file at once.
void encode(Date exportedAt, std::span<const ClipboardItem *const> items,
            const std::function<void(std::string_view)> &write);

// "YYYY-MM-DDTHH:MM:SSZ", the fraction of a second dropped.
std::string internetDateTime(Date date);
// RFC 3339: a date, "T", a time with an optional fraction, and "Z" or a "+HH:MM" zone;
// absent for another text and for a date outside the range a date holds.
std::optional<Date> parseInternetDateTime(std::string_view text);

// The same, telling a well-formed date out of range from a text that is no date.
struct DateReading {
    std::optional<Date> date;
    bool outOfRange = false;
};
DateReading readInternetDateTime(std::string_view text);

} // namespace morvane::LibraryTransfer
