/*
 * Checks the rules that decide which clips a collection shows, and the collections that carry
 * them. Rules are turned into JSON text and back through codable, broken JSON must end in a
 * DecodingError, and matches() is run over a table of clips. A collection's own id matters to just
 * one kind of rule, custom, which compares it with the collection id stored in the clip. The
 * stored JSON shape is pinned as exact text, so a change to key names or value layout shows up
 * here.
 */
#include "core/clipboard/ClipCollection.hpp"

#include <set>

#include <gtest/gtest.h>

#include "core/clipboard/ClipboardItem.hpp"
#include "core/codable/Codable.hpp"

using namespace morvane;

namespace {

std::string encoded(const CollectionRule &rule)
{
    return codable::encodeText(rule);
}

} // namespace

TEST(CollectionRule, EncodesEachCaseAsOneKeyWithItsValues)
{
    using F = ContentFormat;
    // json is the exact compact text expected, so the comparison covers spacing and key names as
    // well as values. The same text is then decoded, which ties both directions to one spelling.
    struct Case {
        CollectionRule rule;
        const char *json;
    };
    const Case cases[] = {
        {CollectionRule::all(), R"({"all":{}})"},
        {CollectionRule::favorites(), R"({"favorites":{}})"},
        {CollectionRule::custom(), R"({"custom":{}})"},
        {CollectionRule::formats({F::sourceCode, F::diff, F::json}),
         R"({"formats":{"_0":["sourceCode","diff","json"]}})"},
        {CollectionRule::formats({}), R"({"formats":{"_0":[]}})"},
        {CollectionRule::sourceBundles({"com.apple.Safari", "firefox", "firefox"}),
         R"({"sourceBundles":{"_0":["com.apple.Safari","firefox","firefox"]}})"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(encoded(c.rule), c.json);
        // Order and duplicates survive the round trip.
        EXPECT_EQ(codable::decodeText<CollectionRule>(c.json), c.rule) << c.json;
    }
}

TEST(CollectionRule, DecodingNeedsExactlyOneCaseKeyAndWellFormedValues)
{
    struct Case {
        const char *json;
        const char *message; // empty when only failure matters
    };
    // The first three rows share one message because just the keys that name a case are counted:
    // two known keys count as 2, and both an empty object and one holding a single unknown key
    // count as 0.
    const Case failing[] = {
        {R"({"all":{},"favorites":{}})", "Invalid number of keys found, expected one."},
        {R"({})", "Invalid number of keys found, expected one."},
        {R"({"other":{}})", "Invalid number of keys found, expected one."},
        {R"([])", ""},
        {R"({"all":[]})", ""},
        {R"({"formats":{}})", ""},
        {R"({"formats":{"_0":["sourceCode","poetry"]}})", ""},
        {R"({"formats":{"_0":"json"}})", ""},
        {R"({"sourceBundles":{"_0":[1]}})", ""},
        {"", ""},
    };
    for (const auto &c : failing) {
        // The exception is caught by hand because its text has to be compared too. An exception of
        // another type is not caught here and fails the test.
        try {
            codable::decodeText<CollectionRule>(c.json);
            ADD_FAILURE() << "decoded " << c.json;
        } catch (const DecodingError &error) {
            if (*c.message != '\0') {
                EXPECT_STREQ(error.what(), c.message) << c.json;
            }
        }
    }
    // Keys that name no case, and extra keys inside the values, are ignored.
    EXPECT_EQ(codable::decodeText<CollectionRule>(R"({"all":{"x":1},"note":true})"),
              CollectionRule::all());
    // The list is read from _0 alone, so the number under _1 neither fails the decoding nor adds a
    // format.
    EXPECT_EQ(codable::decodeText<CollectionRule>(R"({"formats":{"_0":["url"],"_1":2}})"),
              CollectionRule::formats({ContentFormat::url}));
}

TEST(ClipCollection, DefaultsAreTheEightStartingCollectionsWithFreshIds)
{
    // Two separate calls are compared field by field: names, symbols and rules must agree between
    // them, while the ids must differ.
    const auto first = ClipCollection::defaults();
    const auto second = ClipCollection::defaults();
    // This has to stop the test on a mismatch, because the loop and the fixed indexes 5 and 7
    // below read elements without a bounds check.
    ASSERT_EQ(first.size(), 8u);
    const std::vector<std::string> names = {"All",     "Claude", "CLI text", "Xcode",
                                            "Browser", "Code",   "Links",    "Favorites"};
    std::set<Uuid> ids;
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].name, names[i]);
        // The sort index equals the position in the list, running from 0 for All to 7 for
        // Favorites.
        EXPECT_EQ(first[i].sortIndex, static_cast<std::int64_t>(i));
        EXPECT_EQ(first[i].name, second[i].name);
        EXPECT_EQ(first[i].symbolName, second[i].symbolName);
        EXPECT_EQ(first[i].rule, second[i].rule);
        EXPECT_NE(first[i].id, second[i].id);
        ids.insert(first[i].id);
        ids.insert(second[i].id);
    }
    // Two calls with 8 collections each give 16 ids, and a set drops repeats, so 16 proves that no
    // id is shared within a call or between calls.
    EXPECT_EQ(ids.size(), 16u);
    // Index 5 is Code. Its rule is checked as text, so the order of the three formats counts as
    // well.
    EXPECT_EQ(encoded(first[5].rule), R"({"formats":{"_0":["sourceCode","diff","json"]}})");
    EXPECT_EQ(first[7].rule, CollectionRule::favorites());
    EXPECT_EQ(first[0].symbolName, "tray.full");
}

TEST(ClipCollection, RoundTripsThroughJsonAndNeedsAllFiveKeys)
{
    const ClipCollection work{Uuid::generate(), "Work", "folder", CollectionRule::custom(), 3};
    const auto json = work.toJson();
    EXPECT_EQ(ClipCollection::fromJson(json), work);
    EXPECT_EQ(json.begin().key(), "id");
    for (const char *key : {"id", "name", "symbolName", "rule", "sortIndex"}) {
        // A new copy for each key means that exactly one key is missing each time; erasing from a
        // shared object would let an earlier gap hide a later key that had become optional.
        auto partial = json;
        partial.erase(key);
        EXPECT_THROW(ClipCollection::fromJson(partial), DecodingError) << key;
    }
}

TEST(CollectionRule, MatchesClipsByCase)
{
    // owner stands for the collection whose rule is being evaluated and is passed to every
    // matches() call below; other is there to file a clip somewhere else.
    const Uuid owner = Uuid::generate();
    const Uuid other = Uuid::generate();
    // Builds a clip with default fields and, if given, a source bundle. Without an argument the
    // bundle is absent, which is not the same as an empty string.
    const auto clip = [](std::optional<std::string> bundle = std::nullopt) {
        ClipboardItem item;
        item.sourceBundleIdentifier = std::move(bundle);
        return item;
    };
    auto favourite = clip();
    favourite.isFavorite = true;
    auto link = clip();
    link.detectedFormat = ContentFormat::url;
    auto filedHere = clip();
    filedHere.collectionID = owner;
    auto filedElsewhere = clip();
    filedElsewhere.collectionID = other;

    // A bundle entry matches the same identifier or one that continues it after a dot.
    // com.apple.Safari.WebApp therefore matches, while com.apple.SafariTechnologyPreview shares
    // the prefix but goes on with a letter and does not. Case counts too.
    const auto safari = CollectionRule::sourceBundles({"com.apple.Safari"});
    struct Case {
        const char *name;
        CollectionRule rule;
        ClipboardItem item;
        bool matches;
    };
    // An empty format or bundle list matches nothing instead of everything, and one matching entry
    // in a list is enough, whatever its position.
    const Case cases[] = {
        {"all", CollectionRule::all(), clip(), true},
        {"favourite", CollectionRule::favorites(), favourite, true},
        {"not favourite", CollectionRule::favorites(), clip(), false},
        {"format listed", CollectionRule::formats({ContentFormat::json, ContentFormat::url}), link,
         true},
        {"format not listed", CollectionRule::formats({ContentFormat::json}), link, false},
        {"empty formats", CollectionRule::formats({}), clip(), false},
        {"empty bundles", CollectionRule::sourceBundles({}), clip(), false},
        {"same bundle", safari, clip("com.apple.Safari"), true},
        {"nested bundle", safari, clip("com.apple.Safari.WebApp"), true},
        {"longer name", safari, clip("com.apple.SafariTechnologyPreview"), false},
        {"other case", safari, clip("com.apple.safari"), false},
        {"no bundle", safari, clip(), false},
        {"second entry", CollectionRule::sourceBundles({"firefox", "chromium"}), clip("chromium"),
         true},
        {"custom, filed here", CollectionRule::custom(), filedHere, true},
        {"custom, filed elsewhere", CollectionRule::custom(), filedElsewhere, false},
        {"custom, unfiled", CollectionRule::custom(), clip(), false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.rule.matches(c.item, owner), c.matches) << c.name;
    }
}
