/*
 * Builds the names of settings backups and recognises them again. name() joins the settings name,
 * the infix and stamp(), and isBackupName() peels the same parts off from the front, so a change
 * of format has to be made in both.
 */
#include "core/claude/install/ClaudeBackupName.hpp"

#include <ctime>

namespace morvane::ClaudeBackupName {
namespace {

bool allDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace

std::string stamp(Date date)
{
    const std::time_t t = Clock::to_time_t(std::chrono::floor<std::chrono::seconds>(date));
    std::tm utc{};
    ::gmtime_r(&t, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &utc);
    return buffer;
}

std::string name(std::string_view settingsName, Date date, int collision)
{
    std::string out = std::string(settingsName) + std::string(infix) + stamp(date);
    if (collision > 1) {
        out += "-" + std::to_string(collision);
    }
    return out;
}

bool isBackupName(std::string_view settingsName, std::string_view candidate)
{
    const std::string prefix = std::string(settingsName) + std::string(infix);
    if (!candidate.starts_with(prefix)) {
        return false;
    }
    auto rest = candidate.substr(prefix.size());
    // yyyyMMddTHHmmssZ, with a year of four digits or more.
    const auto t = rest.find('T');
    // The position of the "T" is also the number of characters before it, so `t < 8` refuses a
    // date part that is too short.
    if (t == std::string_view::npos || t < 8 || !allDigits(rest.substr(0, t))) {
        return false;
    }
    rest.remove_prefix(t + 1);
    if (rest.size() < 7 || !allDigits(rest.substr(0, 6)) || rest[6] != 'Z') {
        return false;
    }
    rest.remove_prefix(7);
    // After the "Z" comes either nothing or a dash with digits: "-2" passes, "-" and "-2x" do not.
    return rest.empty() || (rest.size() >= 2 && rest[0] == '-' && allDigits(rest.substr(1)));
}

} // namespace morvane::ClaudeBackupName
