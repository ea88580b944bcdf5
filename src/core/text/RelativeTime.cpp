/*
 * Words the span between two time points as a short phrase. Both overloads first let
 * elapsedPastJustNow settle recent and future dates; largestUnit then turns the rest into a unit
 * and a whole count, which ICU puts into words. When ICU cannot, fallback gives the elapsed
 * seconds in English. The overload without a locale keeps one formatter and a cache of finished
 * texts behind a mutex, while the other builds its formatter on each call and shares no state.
 */
#include "core/text/RelativeTime.hpp"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

namespace morvane::RelativeTime {
namespace {

// In seconds. The test against it is strict, so exactly 45 s is already worded as an amount.
constexpr double justNowLimit = 45;

struct Amount {
    double value;
    URelativeDateTimeUnit unit;
};

// The largest unit of which at least one whole step has passed, counted down to whole steps.
Amount largestUnit(double seconds)
{
    constexpr double minute = 60, hour = 60 * minute, day = 24 * hour;
    const struct {
        double length;
        URelativeDateTimeUnit unit;
    } units[] = {
        {365 * day, UDAT_REL_UNIT_YEAR}, {30 * day, UDAT_REL_UNIT_MONTH},
        {7 * day, UDAT_REL_UNIT_WEEK},   {day, UDAT_REL_UNIT_DAY},
        {hour, UDAT_REL_UNIT_HOUR},      {minute, UDAT_REL_UNIT_MINUTE},
    };
    // The table must stay ordered from longest to shortest, since the first unit that fits wins:
    // 200000 s is below a week, so it gives floor(200000 / 86400) = 2 days.
    for (const auto &unit : units) {
        if (seconds >= unit.length) {
            return {std::floor(seconds / unit.length), unit.unit};
        }
    }
    // Reached only below one minute, so the callers here get 45 to 59 seconds.
    return {std::floor(seconds), UDAT_REL_UNIT_SECOND};
}

std::unique_ptr<icu::RelativeDateTimeFormatter> makeFormatter(const icu::Locale &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    auto formatter = std::make_unique<icu::RelativeDateTimeFormatter>(
        locale, nullptr, UDAT_STYLE_SHORT, UDISPCTX_CAPITALIZATION_NONE, status);
    if (U_FAILURE(status)) {
        // Null stands for "no formatter"; formatted checks for it and its callers then use the
        // fallback.
        return nullptr;
    }
    return formatter;
}

std::optional<double> elapsedPastJustNow(Clock::time_point date, Clock::time_point now)
{
    const double elapsed = std::chrono::duration<double>(now - date).count();
    // A future date gives a negative span, which also falls under the limit.
    if (elapsed < justNowLimit) {
        return std::nullopt;
    }
    return elapsed;
}

// The amount in the formatter's words; none when it cannot say it.
std::optional<std::string> formatted(const icu::RelativeDateTimeFormatter *formatter,
                                     const Amount &amount)
{
    if (formatter == nullptr) {
        return std::nullopt;
    }
    icu::UnicodeString text;
    UErrorCode status = U_ZERO_ERROR;
    // The minus sign asks ICU for the past ("3 hr. ago"); a positive number would be worded as the
    // future.
    formatter->formatNumeric(-amount.value, amount.unit, text, status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    std::string result;
    text.toUTF8String(result);
    return result;
}

std::string fallback(double elapsed)
{
    // The cast drops the fraction, so 75.9 gives "75 s ago". It takes the whole span, not the
    // count from largestUnit.
    return std::to_string(static_cast<long long>(elapsed)) + " s ago";
}

std::string format(const icu::RelativeDateTimeFormatter *formatter, double elapsed)
{
    return formatted(formatter, largestUnit(elapsed)).value_or(fallback(elapsed));
}

} // namespace

std::string string(Clock::time_point date, Clock::time_point now)
{
    const auto elapsed = elapsedPastJustNow(date, now);
    if (!elapsed) {
        return "just now";
    }
    // Building a formatter loads locale data; lists redraw these texts constantly.
    static const std::unique_ptr<icu::RelativeDateTimeFormatter> shared =
        makeFormatter(icu::Locale::getDefault());
    static std::mutex lock;
    // Held until the return, so that lookup, formatting, clearing and insertion form one step for
    // concurrent callers.
    const std::scoped_lock guard(lock);
    // A long list's rows share a few texts ("3 hr. ago"): each is formatted once while the
    // texts kept stay few.
    static std::map<std::pair<int, double>, std::string> texts;
    const Amount amount = largestUnit(*elapsed);
    // The formatter never changes, so unit and count settle the text: 3 h 5 min and 3 h 50 min
    // share one entry. The count is floored, which lets a double serve as an exact key.
    const std::pair key{static_cast<int>(amount.unit), amount.value};
    if (const auto found = texts.find(key); found != texts.end()) {
        return found->second;
    }
    auto text = formatted(shared.get(), amount);
    if (!text) {
        // Not cached, because this text carries the exact seconds, which the key does not tell
        // apart.
        return fallback(*elapsed);
    }
    // Bounds the cache by dropping it whole; the texts still in use are formatted again on their
    // next call.
    if (texts.size() >= 1024) {
        texts.clear();
    }
    texts.emplace(key, *text);
    return *text;
}

std::string string(Clock::time_point date, Clock::time_point now, std::string_view locale)
{
    const auto elapsed = elapsedPastJustNow(date, now);
    if (!elapsed) {
        return "just now";
    }
    // The copy supplies the terminating null that a string_view need not have.
    const auto formatter = makeFormatter(icu::Locale(std::string(locale).c_str()));
    return format(formatter.get(), *elapsed);
}

} // namespace morvane::RelativeTime
