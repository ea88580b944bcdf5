#include "core/text/RelativeTime.hpp"

#include <string>

#include <gtest/gtest.h>
#include <unicode/locid.h>

namespace morvane {
namespace {

using namespace std::chrono_literals;

TEST(RelativeTime, TellsHowLongAgoInTheLargestWholeUnit)
{
    const RelativeTime::Clock::time_point now{1'700'000'000s};
    const struct {
        std::chrono::duration<double> ago;
        const char *text;
    } cases[] = {
        {0s, "just now"},         {44.9s, "just now"},
        {-3600s, "just now"}, // a date in the future
        {45s, "45 sec. ago"},     {59.9s, "59 sec. ago"},
        {60s, "1 min. ago"},      {119s, "1 min. ago"},
        {2h, "2 hr. ago"},        {24h * 3, "3 days ago"},
        {24h * 13, "1 wk. ago"},  {24h * 45, "1 mo. ago"},
        {24h * 800, "2 yr. ago"},
    };
    for (const auto &c : cases) {
        const auto date = now - std::chrono::duration_cast<RelativeTime::Clock::duration>(c.ago);
        EXPECT_EQ(RelativeTime::string(date, now, "en"), c.text) << c.ago.count() << " s";
    }
}

TEST(RelativeTime, FollowsTheLocale)
{
    const RelativeTime::Clock::time_point now{1'700'000'000s};
    EXPECT_EQ(RelativeTime::string(now - 2h, now, "de"), "vor 2 Std.");
    // The shared formatter of the default locale gives some text past the limit.
    EXPECT_NE(RelativeTime::string(now - 2h, now), "just now");
    EXPECT_EQ(RelativeTime::string(now - 10s, now), "just now");
}

TEST(RelativeTime, TheSharedFormatterGivesEachAmountItsOwnText)
{
    // Asked again and in another order, the default locale's texts stay those of a
    // formatter made for the call: three minutes and three hours are not one text.
    const RelativeTime::Clock::time_point now{1'700'000'000s};
    const std::string locale = icu::Locale::getDefault().getName();
    const std::chrono::seconds agos[] = {3min, 3h, 3min + 50s, 24h * 3, 180s, 3h + 1s, 50s};
    for (int round = 0; round < 2; ++round) {
        for (const auto ago : agos) {
            EXPECT_EQ(RelativeTime::string(now - ago, now),
                      RelativeTime::string(now - ago, now, locale))
                << ago.count() << " s, round " << round;
        }
    }
}

} // namespace
} // namespace morvane
