#include "core/search/SearchIndex.hpp"

#include <algorithm>
#include <random>
#include <unordered_set>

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
    EXPECT_EQ(index.entries(), (std::vector{entry(2, "b2"), entry(1, "a"), entry(3, "c")}));

    index.update(entry(3, "c2"));
    EXPECT_EQ(index.entries(), (std::vector{entry(2, "b2"), entry(1, "a"), entry(3, "c2")}));

    index.update(entry(4, "d"));
    EXPECT_EQ(index.entries().front(), entry(4, "d"));

    const auto before = index.entries();
    index.remove(idNumber(9));
    EXPECT_EQ(index.entries(), before);
    index.remove(idNumber(1));
    EXPECT_EQ(index.search(""), ids({4, 2, 3}));

    // Duplicates (which only a whole-list build can bring) all go on insert and remove.
    SearchIndex duplicated({entry(1, "a"), entry(2, "b"), entry(1, "a again")});
    duplicated.insert(entry(1, "new"));
    EXPECT_EQ(duplicated.search(""), ids({1, 2}));
    duplicated.update(entry(1, "newer"));
    EXPECT_EQ(duplicated.entries().front().title, "newer");
    duplicated.remove(idNumber(1));
    EXPECT_EQ(duplicated.search(""), ids({2}));
}

namespace {

// Every entry tested in index order, then a stable sort: the ranking as stated, with
// none of the index's narrowing, to hold the index to.
std::vector<Uuid> searchEveryEntry(const std::vector<SearchEntry> &entries, std::string_view query)
{
    const auto terms = SearchIndex::terms(query);
    std::vector<Uuid> ids;
    if (terms.empty()) {
        for (const auto &e : entries)
            ids.push_back(e.id);
        return ids;
    }
    struct Result {
        const SearchEntry *entry;
        long long score;
    };
    std::vector<Result> results;
    for (const auto &e : entries) {
        long long score = 0;
        bool all = true;
        for (const auto &term : terms) {
            long long points = 0;
            if (e.title == term)
                points = 1000;
            else if (e.title.starts_with(term))
                points = 600;
            else if (e.title.find(term) != std::string::npos)
                points = 420;
            else if (e.collectionName.find(term) != std::string::npos)
                points = 300;
            else if (e.searchText.find(term) != std::string::npos)
                points = 120;
            if (points == 0) {
                all = false;
                break;
            }
            score += points;
        }
        if (all)
            results.push_back({&e, score});
    }
    std::stable_sort(results.begin(), results.end(), [](const Result &a, const Result &b) {
        return a.score != b.score ? a.score > b.score : a.entry->createdAt > b.entry->createdAt;
    });
    for (const auto &r : results)
        ids.push_back(r.entry->id);
    return ids;
}

// Clips of many kinds and sizes: prose with accents, Hebrew with and without points,
// emoji, code, very long texts, and titles that repeat each other's words.
std::vector<SearchEntry> variedEntries(std::mt19937 &random, std::size_t count)
{
    static const char *const words[] = {
        "log", "logfile", "catalog", "Caf\u00E9", "cafe\u0301", "r\u00E9sum\u00E9",
        "\u05E9\u05DC\u05D5\u05DD", "\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD", "\U0001F600",
        "\U0001F468\u200D\U0001F469\u200D\U0001F467", "fn", "main()", "git", "status", "--short",
        "a", "ab", "abc", "STRASSE", "stra\u00DFe", "x", "\u00E9t\u00E9", "\u0394\u0399\u0391",
        "the", "library", "\t", "\n", "config.json", "zz",
        // Triples of a longer term found apart: only the text test tells them from it.
        "bcd", "d", "logs"};
    std::vector<SearchEntry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        const auto phrase = [&](std::size_t n) {
            std::string out;
            for (std::size_t w = 0; w < n; ++w) {
                if (w > 0)
                    out += random() % 5 == 0 ? "" : " ";
                out += words[random() % std::size(words)];
            }
            return SearchFolding::fold(out);
        };
        const std::size_t length = i % 397 == 0 ? 3'000 : random() % 40;
        std::array<std::uint8_t, 16> bytes{};
        bytes[0] = static_cast<std::uint8_t>(i >> 8);
        bytes[1] = static_cast<std::uint8_t>(i);
        bytes[2] = static_cast<std::uint8_t>(random());
        auto title = phrase(random() % 4);
        auto text = phrase(length);
        // Most search texts start with their title, as the library's do.
        if (i % 4 != 0)
            text = title + (random() % 2 == 0 ? "\n" : "") + text;
        entries.push_back({Uuid(bytes), std::move(title), std::move(text),
                           random() % 3 == 0 ? phrase(2) : std::string(),
                           dateFromReferenceSecondsUnchecked(static_cast<double>(random() % 40))});
    }
    return entries;
}

} // namespace

TEST(SearchIndex, FindsExactlyWhatTestingEveryEntryFinds)
{
    std::mt19937 random(16);
    // Enough entries that building and searching are shared between threads.
    auto entries = variedEntries(random, 9000);
    const std::string longPaste = entries[397].searchText.substr(1000, 600);
    std::vector<std::string> queries = {
        "", "   ", "a", "e", "\u00E9", "x", "\u05E9", "LOG", "log log", "cat", "log foo", "ab abc",
        "abcd", "abcbcd", "glogs", "abc\u00E9", "caf\u00E9", "cafe\u0301", "\U0001F600", "\u200D",
        "\u0394", "stra\u00DFe", "strasse", "status --short", "main() fn", "config.json",
        "nothing-here", "z", "zzz", "library the", "\u05E9\u05DC\u05D5\u05DD",
        "\u05E9\u05DC\u05D5\u05DD log", longPaste, longPaste + "!", std::string(300, 'a'),
        // A long pasted text without a blank: one long term.
        "logfilecatalogloglogfilecatalogabcabcabcabcabcabcabcabc",
        // Many terms, short ones among them: only the rarest lists of the whole query
        // narrow it, and the short terms left out are tested in the texts.
        "the library log a e x fn git ab zz", "a e x d ab fn zz git the abc",
        "\u05E9\u05DC\u05D5\u05DD caf\u00E9 \U0001F600 log the a \u0394\u0399\u0391 status x",
        "\U0001F468\u200D\U0001F469\u200D\U0001F467 \U0001F600 e"};
    for (int i = 0; i < 24; ++i) {
        // Pieces cut from the clips themselves, of every length up to a paste.
        const auto &text = entries[random() % entries.size()].searchText;
        if (text.empty())
            continue;
        const auto start = random() % text.size();
        queries.push_back(text.substr(start, 1 + random() % 200));
    }

    SearchIndex index(entries);
    // As the program does once the library is shown: the searches below use that room.
    index.prepare();
    const auto check = [&](const char *stage) {
        ASSERT_EQ(index.entries(), entries) << stage;
        std::vector<Uuid> found;
        std::vector<std::uint32_t> slots;
        for (const auto &query : queries) {
            ASSERT_EQ(index.search(query), searchEveryEntry(entries, query))
                << stage << ", query: [" << query << "]";
            // The slots beside the ids name the same entries.
            index.search(query, found, slots);
            ASSERT_EQ(slots.size(), found.size()) << query;
            for (std::size_t i = 0; i < slots.size(); ++i) {
                ASSERT_TRUE(index.isLive(slots[i])) << query;
                ASSERT_EQ(index.idAt(slots[i]), found[i]) << query;
            }
        }
    };
    check("built whole");

    // Changes one at a time, enough of them that the index renumbers its entries on the
    // way; the list beside it changes by the stated rules.
    auto more = variedEntries(random, 3000);
    for (std::size_t i = 0; i < more.size(); ++i) {
        const auto revision = index.revision();
        auto &fresh = more[i];
        const auto &target = entries[random() % entries.size()];
        switch (i % 3) {
        case 0: // insert a new clip, or capture an old one again
            if (i % 2 == 0)
                fresh.id = target.id;
            std::erase_if(entries, [&](const SearchEntry &e) { return e.id == fresh.id; });
            entries.insert(entries.begin(), fresh);
            index.insert(fresh);
            break;
        case 1: { // edit in place
            fresh.id = target.id;
            *std::find_if(entries.begin(), entries.end(),
                          [&](const SearchEntry &e) { return e.id == fresh.id; }) = fresh;
            index.update(fresh);
            break;
        }
        default: { // delete
            const auto id = target.id;
            std::erase_if(entries, [&](const SearchEntry &e) { return e.id == id; });
            index.remove(id);
            break;
        }
        }
        ASSERT_NE(index.revision(), revision) << "what a caller knows by slot is out of date";
    }
    check("after changes");

    // Many ids at once, as clearing a collection does: a tenth of the library, then most
    // of it (past the share at which the index renumbers its entries), each with an id
    // named twice and one the index never held.
    std::uint64_t revision = 0;
    for (const std::size_t every : {10, 3}) {
        std::vector<Uuid> gone;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if ((every == 10) == (i % every == 0))
                gone.push_back(entries[i].id);
        }
        gone.push_back(gone.front());
        gone.push_back(idNumber(0));
        const std::unordered_set<Uuid> goneSet(gone.begin(), gone.end());
        std::erase_if(entries, [&](const SearchEntry &e) { return goneSet.contains(e.id); });
        revision = index.revision();
        index.remove(gone);
        ASSERT_NE(index.revision(), revision);
        check(every == 10 ? "after removing a tenth at once" : "after removing most at once");
    }

    // The renumbered index takes changes at either end as before.
    auto fresh = variedEntries(random, 2);
    std::erase_if(entries, [&](const SearchEntry &e) { return e.id == fresh[0].id; });
    entries.insert(entries.begin(), fresh[0]);
    index.insert(fresh[0]);
    fresh[1].id = entries.back().id;
    entries.back() = fresh[1];
    index.update(fresh[1]);
    check("after changes to the renumbered index");

    // Nothing named that the index holds: nothing changes.
    revision = index.revision();
    index.remove(std::vector<Uuid>{idNumber(0)});
    EXPECT_EQ(index.revision(), revision);

    std::vector<Uuid> all;
    for (const auto &e : entries)
        all.push_back(e.id);
    entries.clear();
    index.remove(all);
    check("after removing every entry");
    index.insert(fresh[0]);
    EXPECT_EQ(index.search(""), std::vector{fresh[0].id});
}
