/*
 * Converts the install manifest to and from JSON text, including its timestamp. encoded() writes
 * the time in UTC to whole seconds, while parseIso8601() also takes a numeric offset. decode()
 * gives either a complete manifest or none: bad JSON, a missing required field and an unusable
 * date end the same way. Optional fields that are absent get defaults, so a manifest without them
 * still loads.
 */
#include "core/claude/install/ClaudeInstallManifest.hpp"

#include <ctime>

#include "core/codable/Codable.hpp"
#include "core/shared/DateRange.hpp"

namespace morvane {
namespace {

// The caller must make sure that `at + count` lies within the text, as no bounds are checked here.
// On failure `value` may hold the digits read so far.
bool digitsAt(std::string_view text, std::size_t at, std::size_t count, int &value)
{
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return true;
}

} // namespace

std::string iso8601(Date date)
{
    // Rounding down drops the fraction, so a time read back can be up to a second earlier than the
    // one written. Before 1970 it also goes towards the past: -0.5 s becomes -1 s.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(date);
    const std::time_t t = Clock::to_time_t(seconds);
    std::tm utc{};
    ::gmtime_r(&t, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return buffer;
}

std::optional<Date> parseIso8601(std::string_view text)
{
    // yyyy-MM-ddTHH:mm:ss then Z or ±hh:mm
    if (text.size() != 20 && text.size() != 25) {
        return std::nullopt;
    }
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The length test above keeps these fixed positions in range. It also refuses fractions of a
    // second, which would change the length.
    if (!digitsAt(text, 0, 4, year) || text[4] != '-' || !digitsAt(text, 5, 2, month) ||
        text[7] != '-' || !digitsAt(text, 8, 2, day) || text[10] != 'T' ||
        !digitsAt(text, 11, 2, hour) || text[13] != ':' || !digitsAt(text, 14, 2, minute) ||
        text[16] != ':' || !digitsAt(text, 17, 2, second)) {
        return std::nullopt;
    }
    int offsetMinutes = 0;
    if (text.size() == 20) {
        if (text[19] != 'Z') {
            return std::nullopt;
        }
    } else {
        int offsetHours = 0, offsetRest = 0;
        if ((text[19] != '+' && text[19] != '-') || !digitsAt(text, 20, 2, offsetHours) ||
            text[22] != ':' || !digitsAt(text, 23, 2, offsetRest) || offsetHours > 23 ||
            offsetRest > 59) {
            return std::nullopt;
        }
        // The sign covers hours and minutes together: "-05:30" gives -(5 * 60 + 30) = -330.
        offsetMinutes = (offsetHours * 60 + offsetRest) * (text[19] == '-' ? -1 : 1);
    }
    const std::chrono::year_month_day ymd{std::chrono::year(year),
                                          std::chrono::month(static_cast<unsigned>(month)),
                                          std::chrono::day(static_cast<unsigned>(day))};
    // The calendar check refuses days such as 30 February. A leap second written as 60 is refused
    // too.
    if (!ymd.ok() || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    // Local time minus its offset is UTC: 12:00 at +02:00 becomes 12 hours plus (0 - 120) minutes,
    // which is 10:00. The minutes may go negative or past 59, as durations carry over into the
    // hour and the day.
    const auto utc = std::chrono::sys_days(ymd) + std::chrono::hours(hour) +
                     std::chrono::minutes(minute - offsetMinutes) + std::chrono::seconds(second);
    // A date the program cannot hold makes the manifest unreadable rather than another date.
    return dateFromWholeSeconds1970(utc.time_since_epoch());
}

std::string ClaudeInstallManifest::encoded() const
{
    // Keys in sorted order, as the file lists them.
    Json json = Json::object();
    // The flag is written just with the event list, since it has no meaning without it. Leaving
    // both out keeps "not recorded" distinct from an empty list when the file is read again.
    if (addedEvents) {
        json["addedEvents"] = *addedEvents;
        json["addedHooksObject"] = addedHooksObject;
    }
    if (backupFileName) {
        json["backupFileName"] = *backupFileName;
    }
    json["bridgePath"] = bridgePath;
    json["coverage"] = std::string(rawValue(coverage));
    json["installedAt"] = iso8601(installedAt);
    json["settingsDigest"] = settingsDigest;
    json["statusLine"] = statusLine.toJson();
    json["version"] = version;
    json["wrapperPath"] = wrapperPath;
    json["wrapsStatusLine"] = wrapsStatusLine;
    return json.dump(2) + "\n";
}

std::optional<ClaudeInstallManifest> ClaudeInstallManifest::decode(std::string_view bytes)
{
    const auto json = codable::parse(bytes);
    if (!json || !json->is_object()) {
        return std::nullopt;
    }
    // A DecodingError from any field leaves through the single catch below, so a half-filled
    // manifest is not returned.
    try {
        ClaudeInstallManifest manifest;
        manifest.version = codable::required<int>(*json, "version");
        const auto installedAt = parseIso8601(codable::required<std::string>(*json, "installedAt"));
        if (!installedAt) {
            return std::nullopt;
        }
        manifest.installedAt = *installedAt;
        manifest.bridgePath = codable::required<std::string>(*json, "bridgePath");
        manifest.wrapperPath = codable::required<std::string>(*json, "wrapperPath");
        manifest.coverage = codable::required<ClaudeToolCoverage>(*json, "coverage");
        manifest.statusLine = codable::required<ClaudeStatusLineOrigin>(*json, "statusLine");
        manifest.backupFileName = codable::optional<std::string>(*json, "backupFileName");
        manifest.settingsDigest = codable::required<std::string>(*json, "settingsDigest");
        // A manifest without this key is read as having wrapped the status line.
        manifest.wrapsStatusLine = codable::optional<bool>(*json, "wrapsStatusLine").value_or(true);
        // Stays none when the key is absent, and must not be turned into an empty list, which
        // would say that the installs added no events.
        manifest.addedEvents = codable::optional<std::vector<std::string>>(*json, "addedEvents");
        manifest.addedHooksObject =
            codable::optional<bool>(*json, "addedHooksObject").value_or(true);
        return manifest;
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

} // namespace morvane
