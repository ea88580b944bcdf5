#include "core/search/SearchIndex.hpp"

#include <gtest/gtest.h>

#include "core/search/SearchFolding.hpp"

using namespace morvane;

namespace {

Uuid idNumber(std::uint8_t n)
{
    std::array<std::uint8_t, 16> bytes{};
    bytes[15] = n;
    return Uuid(bytes);
}

SearchEntry entry(std::uint8_t n, std::string title, std::string searchText = {},
                  std::string collectionName = {}, double created = 0)
{
    return {idNumber(n), std::move(title), std::move(searchText), std::move(collectionName),
            dateFromReferenceSecondsUnchecked(created)};
}

std::vector<Uuid> ids(std::initializer_list<int> numbers)
{
    std::vector<Uuid> out;
    for (int n : numbers)
        out.push_back(idNumber(static_cast<std::uint8_t>(n)));
    return out;
}

} // namespace

TEST(SearchFolding, FoldsCaseCompositionAndHebrewMarks)
{
    struct Case {
        const char *input;
        const char *expected;
    };
    const Case cases[] = {
        {"ABC D\u00E9j\u00E0", "abc d\u00E9j\u00E0"},   // precomposed: fast path
        {"ABC De\u0301ja\u0300", "abc d\u00E9j\u00E0"}, // decomposed: composed
        {"\u0394\u0399\u0391", "\u03B4\u03B9\u03B1"},   // Greek lower-cased
        // bereshit with vowel points and a cantillation mark: bare letters remain
        {"\u05D1\u05BC\u05B0\u05E8\u05B5\u05D0\u05E9\u05B4\u0596\u05D9\u05EA",
         "\u05D1\u05E8\u05D0\u05E9\u05D9\u05EA"},
        // maqaf, paseq, sof pasuq and nun hafukha are punctuation, not marks: kept
        {"\u05DB\u05BC\u05B8\u05DC\u05BE\u05D0\u05B8\u05D3\u05C0\u05C3\u05C6",
         "\u05DB\u05DC\u05BE\u05D0\u05D3\u05C0\u05C3\u05C6"},
        {"", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SearchFolding::fold(c.input), c.expected) << c.input;
    }
}

TEST(SearchIndex, ScoresEachTermByTheFirstTestThatHolds)
{
    const SearchIndex index({
        entry(1, "catalog"),               // title contains: 420
        entry(2, "log"),                   // title equal: 1000
        entry(3, "other", "", "logs"),     // collection: 300
        entry(4, "logfile"),               // title prefix: 600
        entry(5, "other", "the log says"), // search text: 120
        entry(6, "nothing", "here"),       // no match
    });
    EXPECT_EQ(index.search("log"), ids({2, 4, 1, 3, 5}));
    EXPECT_EQ(index.search("LOG"), ids({2, 4, 1, 3, 5})) << "the query is folded";
}

TEST(SearchIndex, EveryTermMustMatchAndRepeatedTermsCountTwice)
{
    const SearchIndex index({
        entry(1, "log"),            // log 1000; foo nowhere
        entry(2, "logfile", "foo"), // log 600, foo 120
        entry(3, "lo", "log"),      // log 120; foo nowhere
        entry(4, "foo log"),        // log 420, foo 600
    });
    EXPECT_EQ(index.search("log foo"), ids({4, 2}));
    // "log log": entry 1 scores 2000, entry 2 1200, entry 4 840, entry 3 240.
    EXPECT_EQ(index.search("log log"), ids({1, 2, 4, 3}));
}

TEST(SearchIndex, TiesGoNewestFirstThenInIndexOrder)
{
    const SearchIndex index({
        entry(1, "note", "", "", 10),
        entry(2, "note", "", "", 30),
        entry(3, "note", "", "", 10),
        entry(4, "note", "", "", 20),
    });
    EXPECT_EQ(index.search("note"), ids({2, 4, 1, 3}));
}

TEST(SearchIndex, BlankQueryReturnsEveryIdInIndexOrder)
{
    const SearchIndex index({entry(3, "c", "", "", 1), entry(1, "a", "", "", 9), entry(2, "b")});
    for (const char *query : {"", "   ", " \t\n\r\u2028\u00A0"}) {
        EXPECT_EQ(index.search(query), ids({3, 1, 2})) << "query: [" << query << "]";
    }
    EXPECT_TRUE(SearchIndex().search("x").empty());
}

TEST(SearchIndex, TermsAreFoldedAndSplitAtAnyWhiteSpace)
{
    EXPECT_EQ(SearchIndex::terms("  Foo\tBAR\u2029baz\u3000qu\u00C9 "),
              (std::vector<std::string>{"foo", "bar", "baz", "qu\u00E9"}));
    EXPECT_TRUE(SearchIndex::terms(" \n ").empty());
}

TEST(SearchIndex, InsertUpdateAndRemoveKeepOneEntryPerId)
{
    SearchIndex index({entry(1, "a"), entry(2, "b"), entry(3, "c")});

    index.insert(entry(2, "b2"));
    EXPECT_EQ(index.entries, (std::vector{entry(2, "b2"), entry(1, "a"), entry(3, "c")}));

    index.update(entry(3, "c2"));
    EXPECT_EQ(index.entries, (std::vector{entry(2, "b2"), entry(1, "a"), entry(3, "c2")}));

    index.update(entry(4, "d"));
    EXPECT_EQ(index.entries.front(), entry(4, "d"));

    const auto before = index.entries;
    index.remove(idNumber(9));
    EXPECT_EQ(index.entries, before);
    index.remove(idNumber(1));
    EXPECT_EQ(index.search(""), ids({4, 2, 3}));

    // Duplicates (which only a whole-list build can bring) all go on insert and remove.
    SearchIndex duplicated({entry(1, "a"), entry(2, "b"), entry(1, "a again")});
    duplicated.insert(entry(1, "new"));
    EXPECT_EQ(duplicated.search(""), ids({1, 2}));
    duplicated.update(entry(1, "newer"));
    EXPECT_EQ(duplicated.entries.front().title, "newer");
    duplicated.remove(idNumber(1));
    EXPECT_EQ(duplicated.search(""), ids({2}));
}
