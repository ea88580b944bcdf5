/*
 * Writes a library as JSON text and reads such text back. On the way out each clip goes through
 * its own toJson, has its dates replaced by text, and is written into a frame made from the
 * document with an empty list. On the way in the format word and version are checked before the
 * entries, then each entry's date texts become numbers again so that ClipboardItem::fromJson can
 * apply its rules. Two kinds of exception keep two outcomes apart: DecodingError fails the whole
 * file, while DateOutOfRange drops a single entry.
 */
#include "core/clipboard/LibraryTransferDocument.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/codable/Codable.hpp"
#include "core/shared/DateRange.hpp"

namespace morvane::LibraryTransfer {
namespace {

// nlohmann::json keeps object keys sorted, which is the order the file is written in.
using SortedJson = nlohmann::json;

// These are the item's date fields. A further date field must be listed here for reading and be
// converted in encodeItem for writing.
constexpr std::array<std::string_view, 3> dateKeys{"createdAt", "updatedAt", "expiresAt"};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The number written by `count` digits at `at`, or -1.
int digits(std::string_view text, std::size_t at, std::size_t count)
{
    // A text that is too short gives -1 like a wrong character does, so callers may ask for any
    // position without checking the length first.
    if (at + count > text.size()) {
        return -1;
    }
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!isDigit(text[i])) {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool expect(std::string_view text, std::size_t at, char c)
{
    return at < text.size() && text[at] == c;
}

SortedJson sortedScalar(const Json &value)
{
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    // Integers are tested before numbers in general, because is_number is true for them too and
    // they would otherwise be written as floating point.
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number()) {
        return value.get<double>();
    }
    // Null, lists and objects all end here, so an item field with a nested value would need its
    // own handling to reach the file.
    return nullptr;
}

SortedJson encodeItem(const ClipboardItem &item)
{
    SortedJson out = SortedJson::object();
    const Json fields = item.toJson();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        out[it.key()] = sortedScalar(it.value());
    }
    // toJson gave the dates as numbers, and these assignments overwrite them with text. The expiry
    // is touched only when present, so a clip without one gets no key.
    out["createdAt"] = internetDateTime(item.createdAt);
    out["updatedAt"] = internetDateTime(item.updatedAt);
    if (item.expiresAt) {
        out["expiresAt"] = internetDateTime(*item.expiresAt);
    }
    return out;
}

// A well-formed date outside the range a date holds: the entry that has it is left out.
struct DateOutOfRange {};

Date decodeDate(const Json &value, std::string_view key)
{
    if (!value.is_string()) {
        throw DecodingError("The value of \"" + std::string(key) + "\" is not a date text.");
    }
    const auto &text = value.get_ref<const std::string &>();
    const auto read = readInternetDateTime(text);
    // This test must come before the one for a missing date: an out-of-range reading has no date
    // either, and would be reported as malformed and fail the file.
    if (read.outOfRange) {
        throw DateOutOfRange{};
    }
    if (!read.date) {
        throw DecodingError("\"" + text + "\" (key \"" + std::string(key) +
                            "\") is not a date of the form 2026-01-31T09:30:00Z.");
    }
    return *read.date;
}

ClipboardItem decodeItem(Json item, std::size_t index)
{
    try {
        if (!item.is_object()) {
            throw DecodingError("It is not an object.");
        }
        // The item rules read dates as seconds since 2001; the file writes them as text.
        for (const std::string_view key : dateKeys) {
            // A missing or null date is passed over here and left for fromJson to judge, which
            // knows which dates are required.
            const auto it = item.find(key);
            if (it != item.end() && !it->is_null()) {
                *it = secondsSinceReferenceDate(decodeDate(*it, key));
            }
        }
        return ClipboardItem::fromJson(item);
    } catch (const DecodingError &error) {
        // Only the message is extended, with the entry's position counted from 1. DateOutOfRange
        // is not a DecodingError, so it passes this handler and reaches the loop in
        // Document::decode.
        throw DecodingError("Entry " + std::to_string(index + 1) +
                            " cannot be read: " + error.what());
    }
}

} // namespace

std::string internetDateTime(Date date)
{
    namespace ch = std::chrono;
    // Rounding goes down, not towards zero, which matters before 1970: half a second before
    // midnight on 1 January 1970 is written as 1969-12-31T23:59:59Z. Taking the day by floor as
    // well keeps the time of day from being negative.
    const auto second = ch::floor<ch::seconds>(date);
    const auto day = ch::floor<ch::days>(second);
    const ch::year_month_day ymd{day};
    const ch::hh_mm_ss time{second - day};
    std::array<char, 32> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%04d-%02u-%02uT%02d:%02d:%02dZ",
                  static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return buffer.data();
}

std::optional<Date> parseInternetDateTime(std::string_view text)
{
    return readInternetDateTime(text).date;
}

DateReading readInternetDateTime(std::string_view text)
{
    namespace ch = std::chrono;
    const DateReading malformed;
    // The fields sit at fixed positions, as in 2026-01-31T09:30:00, so every part is read first
    // and one test then covers digits, separators and ranges. A seconds value of 60 is refused.
    const int y = digits(text, 0, 4);
    const int mo = digits(text, 5, 2);
    const int d = digits(text, 8, 2);
    const int h = digits(text, 11, 2);
    const int mi = digits(text, 14, 2);
    const int s = digits(text, 17, 2);
    if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || s < 0 || !expect(text, 4, '-') ||
        !expect(text, 7, '-') || !expect(text, 10, 'T') || !expect(text, 13, ':') ||
        !expect(text, 16, ':') || h > 23 || mi > 59 || s > 59) {
        return malformed;
    }
    const ch::year_month_day ymd{ch::year{y}, ch::month{static_cast<unsigned>(mo)},
                                 ch::day{static_cast<unsigned>(d)}};
    // The calendar check catches what digit counts cannot, such as month 13 or 30 February.
    if (!ymd.ok()) {
        return malformed;
    }
    std::size_t at = 19;
    ch::nanoseconds fraction{0};
    if (expect(text, at, '.')) {
        ++at;
        const std::size_t start = at;
        // The first digit is worth a tenth of a second in nanoseconds, and each later one a tenth
        // of the one before. For ".25" this adds 200,000,000 and 50,000,000. After nine digits the
        // scale is 0, so further digits are accepted but add nothing.
        std::int64_t scale = 100'000'000;
        while (at < text.size() && isDigit(text[at])) {
            fraction += ch::nanoseconds{(text[at] - '0') * scale};
            scale /= 10;
            ++at;
        }
        if (at == start) {
            return malformed;
        }
    }
    ch::minutes offset{0};
    if (expect(text, at, 'Z')) {
        ++at;
    } else if (expect(text, at, '+') || expect(text, at, '-')) {
        const int oh = digits(text, at + 1, 2);
        const int om = digits(text, at + 4, 2);
        if (oh < 0 || om < 0 || !expect(text, at + 3, ':') || oh > 23 || om > 59) {
            return malformed;
        }
        // The offset is how far local time is ahead of UTC, so it is subtracted below:
        // 09:30:00+02:00 becomes 07:30:00 UTC. A minus sign negates it, and the subtraction then
        // moves the time later.
        offset = ch::hours{oh} + ch::minutes{om};
        if (text[at] == '-') {
            offset = -offset;
        }
        at += 6;
    } else {
        return malformed;
    }
    // Anything left after the zone, even a space, makes the text malformed.
    if (at != text.size()) {
        return malformed;
    }
    // Whole seconds cannot overflow for a four-digit year; the date itself can.
    const auto utc = ch::sys_days{ymd} + ch::hours{h} + ch::minutes{mi} + ch::seconds{s} - offset;
    const auto date = dateFromWholeSeconds1970(utc.time_since_epoch(), fraction);
    // The flag is set only here, where the text is well formed but no date came back. The
    // malformed results above have neither a date nor the flag.
    return {date, !date};
}

namespace {

void encodeDocument(std::string_view format, std::int64_t version, Date exportedAt,
                    std::span<const ClipboardItem *const> items,
                    const std::function<void(std::string_view)> &write)
{
    // The whole document's dump with an empty list gives the head and the foot exactly; the
    // entries go between them, each dumped alone and indented to the list's depth. A dump
    // holds a line break only between its lines: breaks inside strings are escaped.
    SortedJson root = SortedJson::object();
    root["format"] = std::string(format);
    root["version"] = version;
    root["exportedAt"] = internetDateTime(exportedAt);
    root["items"] = SortedJson::array();
    // The replace handler puts a substitute character where text is not valid UTF-8, since the
    // dump would otherwise throw and stop the export halfway.
    const std::string frame = root.dump(2, ' ', false, SortedJson::error_handler_t::replace) + "\n";
    constexpr std::string_view emptyList = "\"items\": [";
    // The last one: the format word, written before the list, could hold the same text.
    const auto split = frame.rfind(emptyList) + emptyList.size();
    const std::string_view whole(frame);
    write(whole.substr(0, split));
    std::string entry;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string dumped =
            encodeItem(*items[i]).dump(2, ' ', false, SortedJson::error_handler_t::replace);
        // The separator goes in front of each entry, so no comma follows the last one and the
        // number of entries need not be looked at.
        entry.assign(i == 0 ? "\n    " : ",\n    ");
        for (std::size_t from = 0; from < dumped.size();) {
            const auto lineEnd = std::min(dumped.find('\n', from), dumped.size());
            entry.append(dumped, from, lineEnd - from);
            if (lineEnd < dumped.size()) {
                entry.append("\n    ");
            }
            // After the last line this lands one past the end, which ends the loop.
            from = lineEnd + 1;
        }
        // The same string is refilled for the next entry, so the receiver must use or copy the
        // piece before it returns.
        write(entry);
    }
    // The closing bracket goes on its own line only after entries; an empty list stays as "[]".
    if (!items.empty()) {
        write("\n  ");
    }
    write(whole.substr(split));
}

} // namespace

void encode(Date exportedAt, std::span<const ClipboardItem *const> items,
            const std::function<void(std::string_view)> &write)
{
    encodeDocument(formatWord, currentVersion, exportedAt, items, write);
}

std::string Document::encoded() const
{
    // Pointers let the clips be encoded in place without copying them. They stay valid because the
    // items are not changed during the call.
    std::vector<const ClipboardItem *> entries;
    entries.reserve(items.size());
    for (const auto &item : items) {
        entries.push_back(&item);
    }
    std::string text;
    encodeDocument(format, version, exportedAt, entries,
                   [&text](std::string_view piece) { text.append(piece); });
    return text;
}

Document Document::decode(std::string_view text)
{
    auto root = codable::parse(text);
    if (!root) {
        throw DecodingError("The file is not JSON text.");
    }
    if (!root->is_object()) {
        throw DecodingError("The file does not hold a library.");
    }
    Document document;
    const auto format = root->find("format");
    if (format == root->end() || !format->is_string()) {
        throw DecodingError("The file has no format word, so it is not a Morvane library.");
    }
    if (format->get_ref<const std::string &>() != formatWord) {
        throw DecodingError("The file's format is \"" + format->get<std::string>() +
                            "\", not a Morvane library.");
    }
    const auto version = root->find("version");
    if (version == root->end() || !version->is_number_integer()) {
        throw DecodingError("The file has no version number.");
    }
    // Only an exact match is read, so raising currentVersion also shuts out files of the earlier
    // number unless a branch for them is added.
    if (version->get<std::int64_t>() != currentVersion) {
        throw DecodingError("The file is a library of version " +
                            std::to_string(version->get<std::int64_t>()) +
                            ", which this version of Morvane cannot read.");
    }
    const auto exportedAt = root->find("exportedAt");
    if (exportedAt == root->end() || exportedAt->is_null()) {
        throw DecodingError("The file does not say when it was exported.");
    }
    // An export date out of range belongs to no entry that could be dropped, so it is turned into
    // an error for the whole file.
    try {
        document.exportedAt = decodeDate(*exportedAt, "exportedAt");
    } catch (const DateOutOfRange &) {
        throw DecodingError("The file's export date (\"exportedAt\") lies outside the years "
                            "1678 to 2261.");
    }
    const auto items = root->find("items");
    if (items == root->end() || !items->is_array()) {
        throw DecodingError("The file holds no list of entries.");
    }
    document.items.reserve(items->size());
    for (std::size_t i = 0; i < items->size(); ++i) {
        try {
            // Each entry is moved out of the parsed tree so its texts need not be copied. The
            // index is the position in the file, so error messages still point to the right entry
            // after others were left out.
            document.items.push_back(decodeItem(std::move((*items)[i]), i));
        } catch (const DateOutOfRange &) {
            ++document.outOfRangeDates;
        }
    }
    return document;
}

} // namespace morvane::LibraryTransfer
