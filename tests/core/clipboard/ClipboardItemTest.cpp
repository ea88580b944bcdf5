/*
 * Pins how a clip is hashed, how its lines are counted, and how it is written to and read from
 * JSON. Two builders feed the tests: newClip() leaves the optional fields absent, and fullClip()
 * starts from it and fills them in, so that both shapes of the encoded object are covered. The
 * decoding tests edit the JSON of a full clip one field at a time. Summaries are compared last,
 * including a difference that lies inside the nested item.
 */
#include "core/clipboard/ClipboardItem.hpp"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/codable/Codable.hpp"

using namespace morvane;

namespace {

// The id and dates are fixed so that the encoded values can be compared literally. The half second
// has an exact binary form, so 700,000,000.5 can be compared without a tolerance.
ClipboardItem newClip()
{
    ClipboardItem item;
    item.id = *Uuid::parse("6F9619FF-8B86-D011-B42D-00CF4FC964FF");
    item.rawText = "make test";
    item.normalizedText = "make test";
    item.detectedFormat = ContentFormat::shellOutput;
    item.createdAt = dateFromReferenceSecondsUnchecked(700'000'000.5);
    item.updatedAt = item.createdAt;
    item.contentHash = ClipboardItem::hash(item.rawText);
    return item;
}

// Adds the four optional fields (application name, bundle identifier, collection and expiry) and
// sets the three flags to true, so a field lost in a round trip cannot hide behind its default
// value.
ClipboardItem fullClip()
{
    auto item = newClip();
    item.sourceApplicationName = "Terminal";
    item.sourceBundleIdentifier = "org.gnome.Terminal";
    item.updatedAt = dateFromReferenceSecondsUnchecked(700'000'100.25);
    item.isFavorite = true;
    item.collectionID = *Uuid::parse("00000000-0000-4000-8000-00000000000A");
    item.formatWasOverridden = true;
    item.isSensitive = true;
    item.expiresAt = dateFromReferenceSecondsUnchecked(700'003'600);
    return item;
}

// Collects the keys in iteration order, which lets a comparison of vectors check the order as well
// as the set of keys.
std::vector<std::string> keysOf(const Json &json)
{
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it) {
        keys.push_back(it.key());
    }
    return keys;
}

} // namespace

TEST(ClipboardItem, HashesTheExactUtf8Bytes)
{
    // These are the well-known SHA-256 digests of the empty string and of abc, in lower-case hex.
    EXPECT_EQ(ClipboardItem::hash(""),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(ClipboardItem::hash("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Both strings display as the same word, but the first ends in the bytes C3 A9 and the second
    // in 65 CC 81. Their hashes differ because the text is not normalised before hashing.
    EXPECT_NE(ClipboardItem::hash("caf\u00E9"), ClipboardItem::hash("cafe\u0301"));
}

TEST(ClipboardItem, CountsEveryLineBreakFormOnce)
{
    // Empty text has 0 lines; other text has one more line than it has breaks, so a trailing break
    // opens another line. CR LF is one break, but in \r\r\n the first CR stands alone, which gives
    // 2 breaks and 3 lines.
    const std::vector<std::pair<std::string, std::size_t>> cases{
        {"", 0},       {"a", 1},    {"a\nb", 2},       {"a\n", 2},    {"\n", 2},
        {"a\r\nb", 2}, {"a\rb", 2}, {"a\r\n\r\nb", 3}, {"\r\r\n", 3}, {"e\u0301\nx", 2},
    };
    for (const auto &[text, lines] : cases) {
        EXPECT_EQ(ClipboardItem::lineCount(text), lines) << testing::PrintToString(text);
    }
    // The normalized text is still the single line from newClip(), so a count of 3 shows that the
    // member function reads rawText.
    auto item = newClip();
    item.rawText = "one\r\ntwo\rthree";
    EXPECT_EQ(item.lineCount(), 3u);
}

TEST(ClipboardItem, EncodesFieldsInOrderAndLeavesOutAbsentOptionals)
{
    const auto json = newClip().toJson();
    EXPECT_EQ(keysOf(json),
              (std::vector<std::string>{"id", "rawText", "normalizedText", "detectedFormat",
                                        "createdAt", "updatedAt", "contentHash", "isFavorite",
                                        "formatWasOverridden", "isSensitive"}));
    EXPECT_EQ(json["id"], "6F9619FF-8B86-D011-B42D-00CF4FC964FF");
    EXPECT_EQ(json["detectedFormat"], "shellOutput");
    EXPECT_EQ(json["createdAt"], 700'000'000.5);

    const auto full = fullClip();
    // The 10 keys listed above plus the 4 optionals make 14.
    EXPECT_EQ(keysOf(full.toJson()).size(), 14u);
    EXPECT_EQ(ClipboardItem::fromJson(full.toJson()), full);
    EXPECT_EQ(codable::decodeText<ClipboardItem>(codable::encodeText(full)), full);
}

TEST(ClipboardItem, DecodesStrictly)
{
    const auto base = fullClip().toJson();
    // Turns the outcome into a bool so that one table can hold accepted and refused input. Just
    // DecodingError counts as a refusal; another exception leaves the lambda and fails the test.
    const auto decodes = [](const Json &json) {
        try {
            ClipboardItem::fromJson(json);
            return true;
        } catch (const DecodingError &) {
            return false;
        }
    };
    struct Case {
        std::string name;
        std::function<void(Json &)> change;
        bool decodes;
    };
    // Each change starts from a valid full clip, so the result depends on that single edit. Null
    // is refused for a required key but reads as absent for an optional one, and the content hash
    // is taken as it stands without comparing it to the text.
    const std::vector<Case> cases{
        {"missing contentHash", [](Json &j) { j.erase("contentHash"); }, false},
        {"null rawText", [](Json &j) { j["rawText"] = nullptr; }, false},
        {"unknown format", [](Json &j) { j["detectedFormat"] = "Markdown"; }, false},
        {"Boolean as text", [](Json &j) { j["isFavorite"] = "true"; }, false},
        {"bad UUID", [](Json &j) { j["id"] = "not-a-uuid"; }, false},
        {"bad collection UUID", [](Json &j) { j["collectionID"] = "1234"; }, false},
        {"date as text", [](Json &j) { j["createdAt"] = "2024-01-01"; }, false},
        {"missing expiry", [](Json &j) { j.erase("expiresAt"); }, true},
        {"null expiry", [](Json &j) { j["expiresAt"] = nullptr; }, true},
        {"lower-case UUID", [](Json &j) { j["id"] = "6f9619ff-8b86-d011-b42d-00cf4fc964ff"; },
         true},
        {"extra key", [](Json &j) { j["colour"] = "red"; }, true},
        {"hash not checked", [](Json &j) { j["contentHash"] = "anything"; }, true},
    };
    for (const auto &c : cases) {
        auto json = base;
        c.change(json);
        EXPECT_EQ(decodes(json), c.decodes) << c.name;
    }

    // Decoding keeps nothing of an unknown key, so colour is gone when the clip is encoded again.
    auto extra = base;
    extra["colour"] = "red";
    extra["expiresAt"] = nullptr;
    const auto decoded = ClipboardItem::fromJson(extra);
    EXPECT_FALSE(decoded.expiresAt);
    EXPECT_FALSE(decoded.toJson().contains("colour"));
}

TEST(ClipboardItem, SummariesCompareEveryField)
{
    const ClipSummary a{newClip(), "title", "preview", "search"};
    auto b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.id(), a.item.id);
    // Alters a field two levels down, so equality has to compare the whole item and not just its
    // id, which is still the same in both.
    b.item.updatedAt += std::chrono::seconds(1);
    EXPECT_NE(a, b);
    auto c = a;
    c.preview = "other";
    EXPECT_NE(a, c);
}
