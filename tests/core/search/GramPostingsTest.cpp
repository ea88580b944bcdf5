#include "core/search/GramPostings.hpp"

#include <map>
#include <random>
#include <string>

#include <gtest/gtest.h>

using namespace morvane::search;

namespace {

using Documents = std::vector<std::uint32_t>;

// Every gram of one to three bytes of each text, with the documents that hold it.
void holdings(std::map<std::string, Documents> &out, std::uint32_t document,
              const std::string &text)
{
    for (std::size_t length = 1; length <= 3; ++length) {
        for (std::size_t i = 0; i + length <= text.size(); ++i) {
            auto &documents = out[text.substr(i, length)];
            if (documents.empty() || documents.back() != document)
                documents.push_back(document);
        }
    }
}

Documents holders(const GramPostings &postings, const std::string &gram)
{
    return postings.candidates({gram}).documents;
}

} // namespace

// A gram's documents are kept as gaps or as bits, whichever is smaller, and a list may
// change form while it grows, when parts built apart are joined, and when the lists are
// compacted. Whatever the forms met on the way, each gram gives exactly its documents.
TEST(GramPostings, EachGramGivesExactlyItsDocumentsInEitherFormAndAfterJoins)
{
    constexpr std::uint32_t count = 6000;
    std::mt19937 random(5);
    // Letters held densely in one stretch and rarely in another, at random, very rarely
    // and far apart, and densely at first and then only far away.
    std::vector<std::string> texts(count);
    for (std::uint32_t d = 0; d < count; ++d) {
        auto &text = texts[d];
        if (d < count / 2 || d % 50 == 0)
            text += 'a';
        if (d >= count / 2 || d % 50 == 7)
            text += 'b';
        if (random() % 3 == 0)
            text += 'c';
        if (d < 100)
            text += 'q';
        if (d == 0 || d == count - 1)
            text += 'z';
        if (text.empty())
            text = "y";
        // Thousands of grams besides, so that the lists are joined by several threads.
        if (d % 3 == 0) {
            text += ' ';
            for (int i = 0; i < 4; ++i)
                text += static_cast<char>('d' + random() % 20);
        }
    }
    std::map<std::string, Documents> expected;
    for (std::uint32_t d = 0; d < count; ++d)
        holdings(expected, d, texts[d]);

    GramPostings whole;
    for (std::uint32_t d = 0; d < count; ++d)
        whole.add(d, {texts[d]});
    // Parts of the documents built apart, some compacted first, and joined in order: one
    // at a time, and all at once after the first.
    const std::uint32_t bounds[] = {0, 1500, 2990, 3010, 4800, count};
    GramPostings joined;
    std::vector<GramPostings> parts;
    for (std::size_t part = 0; part + 1 < std::size(bounds); ++part) {
        GramPostings built;
        for (auto d = bounds[part]; d < bounds[part + 1]; ++d)
            built.add(d, {texts[d]});
        if (part % 2 == 1)
            built.shrink();
        joined.absorb(std::span(&built, 1));
        parts.push_back(std::move(built));
    }
    GramPostings together = parts.front();
    together.absorb(std::span<const GramPostings>(parts).subspan(1));

    const auto check = [&](const GramPostings &postings, const char *stage) {
        for (const auto &[gram, documents] : expected)
            ASSERT_EQ(holders(postings, gram), documents) << stage << ", gram [" << gram << "]";
        EXPECT_TRUE(holders(postings, "x").empty()) << stage;
        EXPECT_TRUE(holders(postings, "ba").empty()) << stage;
    };
    check(whole, "built in one");
    check(joined, "joined");
    check(together, "joined at once");
    whole.shrink();
    joined.shrink();
    check(whole, "compacted");
    check(joined, "joined and compacted");

    // Documents added one at a time after compacting, far beyond the others: a list of
    // bits grows, and one whose documents now lie far apart takes gaps again.
    for (const std::uint32_t d : {count + 3, count + 4000, 200'000u, 900'001u}) {
        const std::string text = "abq";
        holdings(expected, d, text);
        whole.add(d, {text});
        joined.add(d, {text});
    }
    check(whole, "added later");
    check(joined, "joined, added later");
    whole.shrink();
    check(whole, "added later and compacted");
}
