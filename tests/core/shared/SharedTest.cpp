/*
 * Checks the shared helpers against fixed values: content hashes, UUID text, dates, checked number
 * conversion and the program's folders. Most of them are plain functions of their arguments, and
 * input that cannot be converted gives an empty result instead of a wrong value. The home folder
 * is the exception, because it depends on the HOME variable and the password database, so its test
 * changes the process environment and puts it back.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/shared/ContentHash.hpp"
#include "core/shared/Date.hpp"
#include "core/shared/HomeFolder.hpp"
#include "core/shared/Numbers.hpp"
#include "core/shared/SupportPaths.hpp"
#include "core/shared/Uuid.hpp"

using namespace morvane;

TEST(ContentHash, IsLowercaseHexSha256OfUtf8Bytes)
{
    EXPECT_EQ(contentHash(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(contentHash("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(contentHash("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // The accented letter and the four Hebrew letters take two bytes each, so these 10 characters
    // are hashed as 15 bytes.
    EXPECT_EQ(contentHash("h\u00e9llo \u05e9\u05dc\u05d5\u05dd"),
              "48f3ac21bc79de3b7cb25e6181dbf408d1be137d7762f01b006cf462c4e5c1cc");
}

// The padding of the last block: lengths on either side of where the length field no
// longer fits in the block, and of a whole block.
TEST(ContentHash, PadsEveryLengthAroundABlockBoundary)
{
    // A block holds 64 bytes, and the padding needs at least one marker byte and eight length
    // bytes. So 55 bytes still fit in one block (55 + 9 = 64), while 56 need a second. In the same
    // way 119 bytes fill two blocks and 120 need a third.
    const struct {
        std::size_t length;
        const char *hash;
    } cases[] = {
        {55, "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {56, "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {63, "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
        {64, "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {65, "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
        {119, "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
        {120, "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
        {1000, "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
        {1000000, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(contentHash(std::string(c.length, 'a')), c.hash) << c.length;
    }
}

TEST(Uuid, WritesUpperCaseAndParsesEitherCase)
{
    const auto uuid = Uuid::generate();
    const auto text = uuid.toString();
    ASSERT_EQ(text.size(), 36u);
    // Digits and hyphens have no case, so it is enough that no lower-case hex letter occurs.
    EXPECT_EQ(text.find_first_of("abcdef"), std::string::npos);
    EXPECT_EQ(Uuid::parse(text), uuid);
    const auto lower = Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->toString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    // The hyphens are required: the same 32 digits without them are refused.
    EXPECT_FALSE(Uuid::parse("E621E1F8C36C495A93FC0C247A3E6E5F"));
    // This text has the right length of 36, so only a check of the characters themselves can
    // refuse it.
    EXPECT_FALSE(Uuid::parse("not-a-uuid-at-all-but-36-characters!"));
    EXPECT_NE(Uuid::generate(), Uuid::generate());
}

TEST(Date, CountsSecondsFromTheReferenceDate)
{
    const Date reference = Date(std::chrono::seconds(978307200));
    EXPECT_DOUBLE_EQ(secondsSinceReferenceDate(reference), 0.0);
    EXPECT_EQ(dateFromReferenceSeconds(0.0), reference);
    const auto later = dateFromReferenceSeconds(1.5);
    ASSERT_TRUE(later);
    EXPECT_DOUBLE_EQ(secondsSinceReferenceDate(*later), 1.5);
    // Converting a double that is not finite or is out of range to an integer tick count is
    // undefined in C++, so these values must be refused before the conversion.
    EXPECT_FALSE(dateFromReferenceSeconds(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(dateFromReferenceSeconds(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(dateFromReferenceSeconds(1e300));

    // Whole seconds and their fraction are converted apart: no rounding of the tick count.
    const Date quarter = Date(std::chrono::seconds(1'700'000'000) + std::chrono::milliseconds(250));
    // A quarter has an exact binary form, so plain equality holds. The reference date lies
    // 978,307,200 seconds after 1970, which leaves 721,692,800.25 for the next check.
    EXPECT_EQ(secondsSince1970(quarter), 1'700'000'000.25);
    EXPECT_EQ(secondsSinceReferenceDate(quarter), 721'692'800.25);
    // Before 1970 the whole seconds and the fraction must still add up with the right sign, giving
    // -1.5 and not -0.5.
    EXPECT_EQ(secondsSince1970(Date(std::chrono::milliseconds(-1'500))), -1.5);
}

TEST(Numbers, ConvertsOutsideNumbersWithRangeChecks)
{
    EXPECT_EQ(numbers::exactInteger<int>(42.0), 42);
    EXPECT_FALSE(numbers::exactInteger<int>(42.5));
    // The value is whole but above the largest 32-bit int, 2,147,483,647. Likewise 9.3e18 below
    // exceeds the 64-bit limit of about 9.22e18.
    EXPECT_FALSE(numbers::exactInteger<int>(3e9));
    EXPECT_FALSE(numbers::exactInteger<std::int64_t>(9.3e18));
    EXPECT_FALSE(numbers::exactInteger<unsigned>(-1.0));
    EXPECT_EQ(numbers::narrow<int>(std::int64_t{5}), 5);
    EXPECT_FALSE(numbers::narrow<int>(std::int64_t{1} << 40));
    EXPECT_EQ(numbers::saturatingAdd<std::int64_t>(std::numeric_limits<std::int64_t>::max(), 1),
              std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(numbers::saturatingSub<std::int64_t>(std::numeric_limits<std::int64_t>::min(), 1),
              std::numeric_limits<std::int64_t>::min());
    // The true product is -2^40, so the result stops at the lower bound: the sign of the product
    // picks the side.
    EXPECT_EQ(numbers::saturatingMul<int>(1 << 20, -(1 << 20)), std::numeric_limits<int>::min());
    EXPECT_EQ(numbers::saturate<std::int32_t>(std::int64_t{1} << 40),
              std::numeric_limits<std::int32_t>::max());
}

TEST(SupportPaths, FollowsXdgDataHomeOnlyWhenAbsolute)
{
    EXPECT_EQ(supportFolderPath(std::string("/x/data"), "/home/u"), "/x/data/Morvane");
    EXPECT_EQ(supportFolderPath(std::string("relative"), "/home/u"),
              "/home/u/.local/share/Morvane");
    // An empty variable counts as unset, just like a relative one.
    EXPECT_EQ(supportFolderPath(std::string(""), "/home/u"), "/home/u/.local/share/Morvane");
    EXPECT_EQ(supportFolderPath(std::nullopt, "/home/u"), "/home/u/.local/share/Morvane");
    EXPECT_EQ(configFolderPath(std::nullopt, "/home/u"), "/home/u/.config/Morvane");
}

// A relative HOME (a hook started in a project folder) must not move the program's folders
// into that folder: it counts as unset, and the password database names the home.
TEST(HomeFolder, TakesHomeOnlyWhenAbsolute)
{
    const passwd *entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    // Copied into a string because getpwuid returns storage that a later call may overwrite, and
    // the calls under test may look up the same entry.
    std::string fromDatabase = entry->pw_dir;
    // The expected home carries no trailing slash, as in the "/home/ann//" case, so the database
    // entry is trimmed to the same form.
    while (!fromDatabase.empty() && fromDatabase.back() == '/') {
        fromDatabase.pop_back();
    }
    const char *saved = std::getenv("HOME");
    // The value is copied because setenv and unsetenv below may invalidate the pointer that getenv
    // returned.
    const std::optional<std::string> previous =
        saved ? std::optional<std::string>(saved) : std::nullopt;
    const struct {
        std::optional<std::string> home;
        std::string expected;
    } cases[] = {
        {"/home/ann", "/home/ann"}, {"/home/ann//", "/home/ann"}, {"rel", fromDatabase},
        {"./home", fromDatabase},   {"", fromDatabase},           {std::nullopt, fromDatabase},
    };
    for (const auto &c : cases) {
        // Unset and empty are different states of the variable, so the missing value calls
        // unsetenv instead of storing an empty string.
        c.home ? ::setenv("HOME", c.home->c_str(), 1) : ::unsetenv("HOME");
        EXPECT_EQ(currentHomeFolder(), c.expected) << c.home.value_or("(unset)");
    }
    // Later tests in this process see the same environment. The loop uses EXPECT and not ASSERT,
    // so a failed case still reaches this line.
    previous ? ::setenv("HOME", previous->c_str(), 1) : ::unsetenv("HOME");
}
