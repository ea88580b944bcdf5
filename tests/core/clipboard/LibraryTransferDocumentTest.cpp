/*
 * Covers the library export file: writing it, reading it back, and refusing files that do not fit.
 * Document::encoded() and the streaming encode() must give the same text, and Document::decode()
 * turns such text into items or throws a DecodingError that says what is wrong. Dates are written
 * as whole UTC seconds but may be read with fractions and zone offsets. A malformed entry fails
 * the whole file, whereas an entry whose date is merely out of range is skipped and counted.
 */
#include "core/clipboard/LibraryTransferDocument.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/codable/Codable.hpp"

using namespace morvane;
using namespace morvane::LibraryTransfer;

namespace {

// 2023-03-08T20:26:40Z is 700,000,000 seconds after 2001.
ClipboardItem clip(const std::string &text, double createdAt)
{
    // The id is given in lower case on purpose, so the upper-case form in the written file must
    // come from the encoder. All clips built here share this id, so the tests also show that
    // decoding keeps entries with equal ids.
    ClipboardItem item;
    item.id = *Uuid::parse("6f9619ff-8b86-d011-b42d-00cf4fc964ff");
    item.rawText = text;
    item.normalizedText = text;
    item.detectedFormat = ContentFormat::markdown;
    item.createdAt = dateFromReferenceSecondsUnchecked(createdAt);
    item.updatedAt = item.createdAt;
    item.contentHash = ClipboardItem::hash(text);
    return item;
}

// Puts raw JSON text for the entries into a library object. A test that needs a broken header
// passes its own head, and the items text goes in unchecked, so it may be malformed on purpose.
std::string
wrap(const std::string &items,
     const std::string &head =
         R"("format": "ulvar.library", "version": 1, "exportedAt": "2023-03-08T20:26:40Z")")
{
    return "{" + head + R"(, "items": [)" + items + "]}";
}

// The closing brace is left out so that a test can append more keys and then close the object. An
// appended key may repeat one from here, in which case the later value counts; that is how a case
// swaps in a bad date or id.
const std::string minimalItem = R"({"id": "6F9619FF-8B86-D011-B42D-00CF4FC964FF",
  "rawText": "a", "normalizedText": "a", "detectedFormat": "plainText",
  "createdAt": "2023-03-08T20:26:40Z", "updatedAt": "2023-03-08T20:26:40Z",
  "contentHash": "h", "isFavorite": false, "formatWasOverridden": false,
  "isSensitive": false)";

} // namespace

TEST(LibraryTransferDocument, WritesTheFileWithSortedKeysWholeSecondsAndUpperCaseIds)
{
    Document document;
    // The .75 is cut off, not rounded: the expected text says 20:26:40, not 20:26:41.
    document.exportedAt = dateFromReferenceSecondsUnchecked(700'000'000.75);
    auto full = clip("# Notes", 700'000'000.5);
    full.sourceApplicationName = "Terminal";
    full.collectionID = *Uuid::parse("00000000-0000-4000-8000-00000000000a");
    full.isSensitive = true;
    // 300 seconds after the creation time, which is why the expected expiry reads 20:31:40.
    full.expiresAt = dateFromReferenceSecondsUnchecked(700'000'300);
    document.items = {full, clip("plain", 700'000'001)};

    const std::string hash = ClipboardItem::hash("# Notes");
    // Holds the start of the file up to the end of the first entry. No sourceBundleIdentifier line
    // appears because that field is absent, and the comma after the brace is there because a
    // second entry follows.
    const std::string expected = R"({
  "exportedAt": "2023-03-08T20:26:40Z",
  "format": "ulvar.library",
  "items": [
    {
      "collectionID": "00000000-0000-4000-8000-00000000000A",
      "contentHash": ")" + hash + R"(",
      "createdAt": "2023-03-08T20:26:40Z",
      "detectedFormat": "markdown",
      "expiresAt": "2023-03-08T20:31:40Z",
      "formatWasOverridden": false,
      "id": "6F9619FF-8B86-D011-B42D-00CF4FC964FF",
      "isFavorite": false,
      "isSensitive": true,
      "normalizedText": "# Notes",
      "rawText": "# Notes",
      "sourceApplicationName": "Terminal",
      "updatedAt": "2023-03-08T20:26:40Z"
    },)";
    const std::string text = document.encoded();
    // Just the prefix is compared. The version key sorts after items and so lies beyond it, which
    // is why it is looked up separately.
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    EXPECT_NE(text.find(R"("version": 1)"), std::string::npos);

    // Back in, the times have lost their fractions and nothing else.
    const Document back = Document::decode(text);
    // Stops the test if an entry is missing, since items[0] and items[1] are read next.
    ASSERT_EQ(back.items.size(), 2u);
    // The expected result is the original with its .5 second removed from both times. The expiry
    // was a whole second already, and so were the second entry's times, so that entry must come
    // back equal as it is.
    auto whole = full;
    whole.createdAt = dateFromReferenceSecondsUnchecked(700'000'000);
    whole.updatedAt = whole.createdAt;
    EXPECT_EQ(back.items[0], whole);
    EXPECT_EQ(back.items[1], document.items[1]);
    EXPECT_EQ(back.exportedAt, dateFromReferenceSecondsUnchecked(700'000'000));
}

TEST(LibraryTransferDocument, WritesEntryByEntryTheTextOfTheWholeDocumentsDump)
{
    // The file is written an entry at a time; it must still be exactly the pretty dump of
    // the whole document (sorted keys, two-space indents), whatever the texts hold.
    auto odd =
        clip("line one\n\tline \"two\" \\ end\r\n\xE2\x82\xAC \xF0\x9F\x98\x80", 700'000'002);
    odd.sourceApplicationName = "A\"pp";
    odd.expiresAt = dateFromReferenceSecondsUnchecked(700'000'900);
    // C3 announces a two-byte UTF-8 character, but 28 is a plain opening bracket and cannot
    // continue it, so this text is not valid UTF-8.
    auto broken = clip("bad \xC3\x28 bytes", 700'000'003);
    broken.isFavorite = true;
    // Zero, one and several entries take different paths through the separators and the closing
    // bracket; an empty list is the case most easily laid out differently.
    const std::vector<std::vector<ClipboardItem>> lists = {
        {}, {clip("one", 700'000'001)}, {clip("one", 700'000'001), odd, broken}};
    for (const auto &items : lists) {
        Document document;
        document.exportedAt = dateFromReferenceSecondsUnchecked(700'000'000);
        document.items = items;
        const std::string text = document.encoded();
        // Parsing refuses invalid UTF-8 with an exception, so the broken bytes must already have
        // been replaced in the written text. The parsed object keeps its keys sorted, and dumping
        // it again gives the reference layout.
        const auto whole = nlohmann::json::parse(text);
        // A dump has no line feed at its end, so the one that closes the file is added before
        // comparing.
        EXPECT_EQ(whole.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", text)
            << items.size() << " entries";
        EXPECT_EQ(Document::decode(text).items.size(), items.size());

        // The streaming form takes pointers, not copies. They point into items, which is not
        // changed while encode() runs.
        std::vector<const ClipboardItem *> entries;
        for (const auto &item : items) {
            entries.push_back(&item);
        }
        std::string pieces;
        // The sink may be called many times with views of partial text. Each view is appended at
        // once, so nothing here relies on it after the call returns.
        encode(document.exportedAt, entries, [&](std::string_view piece) { pieces += piece; });
        EXPECT_EQ(pieces, text);
    }
}

TEST(LibraryTransferDocument, ReadsDatesWithFractionsAndZones)
{
    // A zone offset is taken off to reach UTC: 22:26:40+02:00 and 20:26:40Z are the same instant.
    // The limits match signed 64-bit nanoseconds around 1970: 8,245,064,835.5 seconds after 2001
    // is 9,223,372,035.5 after 1970, just below the 9,223,372,036.85 that such a count can reach.
    const struct {
        const char *text;
        double seconds; // since 2001, or NaN for a refusal
    } cases[] = {
        {"2023-03-08T20:26:40Z", 700'000'000},
        {"2023-03-08T20:26:40.5Z", 700'000'000.5},
        {"2023-03-08T20:26:40.125000Z", 700'000'000.125},
        {"2023-03-08T22:26:40+02:00", 700'000'000},
        {"2023-03-08T19:26:40.25-01:00", 700'000'000.25},
        {"2023-03-07 12:26:40Z", NAN},
        {"2023-03-08T20:26:40", NAN},
        {"2023-02-30T12:26:40Z", NAN},
        {"2023-03-07T24:00:00Z", NAN},
        {"2023-03-08T20:26:40.Z", NAN},
        {"2023-03-08T20:26:40Zjunk", NAN},
        {"700000000", NAN},
        // Outside the years a date holds: refused, never wrapped into another year.
        {"9999-12-31T00:00:00Z", NAN},
        {"1000-01-01T00:00:00Z", NAN},
        {"2262-04-11T23:47:16Z", NAN},
        {"2262-04-11T23:47:15.5Z", 8'245'064'835.5},
        {"1677-09-21T00:12:44Z", -10'201'679'236},
        {"1677-09-21T00:12:43Z", NAN},
    };
    for (const auto &c : cases) {
        const auto date = parseInternetDateTime(c.text);
        // NaN is not equal to anything, itself included, so the marker for a refusal has to be
        // tested with isnan.
        if (std::isnan(c.seconds)) {
            EXPECT_FALSE(date) << c.text;
        } else {
            // Must end the test on failure, because the next line dereferences the optional.
            ASSERT_TRUE(date) << c.text;
            // Near 8 billion, neighbouring doubles are about a millionth of a second apart, so the
            // tolerance leaves room for rounding yet still tells fractions such as .125 and .25
            // apart.
            EXPECT_NEAR(secondsSinceReferenceDate(*date), c.seconds, 1e-5) << c.text;
        }
    }
}

TEST(LibraryTransferDocument, RefusesWhatItCannotTrust)
{
    // message is just the telling part of the error, so the wording around it can change freely.
    // Entries are numbered from 1 in these errors, and a version given as text is reported like a
    // missing one.
    const struct {
        const char *why;
        std::string text;
        const char *message; // a part of the error
    } cases[] = {
        {"not json", "{\"format\": ", "not JSON"},
        {"a list", "[]", "does not hold a library"},
        {"another format",
         wrap("", R"("format": "other", "version": 1, "exportedAt": "2023-03-08T20:26:40Z")"),
         "\"other\""},
        {"no format", wrap("", R"("version": 1, "exportedAt": "2023-03-08T20:26:40Z")"),
         "no format"},
        {"a later version",
         wrap("",
              R"("format": "ulvar.library", "version": 2, "exportedAt": "2023-03-08T20:26:40Z")"),
         "version 2"},
        {"a text version",
         wrap("",
              R"("format": "ulvar.library", "version": "1", "exportedAt": "2023-03-08T20:26:40Z")"),
         "no version"},
        {"no export time", wrap("", R"("format": "ulvar.library", "version": 1)"), "exported"},
        {"no items",
         R"({"format": "ulvar.library", "version": 1, "exportedAt": "2023-03-08T20:26:40Z"})",
         "no list"},
        {"unknown format value", wrap(minimalItem + R"(, "detectedFormat": "video"})"), "Entry 1"},
        {"numeric date", wrap(minimalItem + R"(, "createdAt": 700000000})"), "createdAt"},
        {"bad uuid", wrap(minimalItem + R"(, "id": "nope"})"), "Entry 1"},
        {"missing flag", wrap(R"({"id": "6F9619FF-8B86-D011-B42D-00CF4FC964FF", "rawText": "a"})"),
         "Entry 1"},
        {"second entry broken", wrap(minimalItem + "}, 7"), "Entry 2"},
    };
    for (const auto &c : cases) {
        try {
            // The result is dropped because the call has to throw; reaching the next line means
            // that the file was accepted.
            Document::decode(c.text);
            ADD_FAILURE() << c.why << ": accepted";
        } catch (const DecodingError &error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                << c.why << ": " << error.what();
        }
    }
}

TEST(LibraryTransferDocument, LeavesOutAndCountsEntriesWithDatesOutOfRange)
{
    // Three entries go in: the first expires in 9999, the second is plain, and the third was
    // created in the year 1000. The outer two are left out and counted, leaving one item and a
    // count of 2.
    const auto document = Document::decode(
        wrap(minimalItem + R"(, "expiresAt": "9999-12-31T00:00:00Z"}, )" + minimalItem + "}, " +
             minimalItem + R"(, "createdAt": "1000-01-01T00:00:00+01:00"})"));
    ASSERT_EQ(document.items.size(), 1u);
    EXPECT_FALSE(document.items[0].expiresAt);
    EXPECT_EQ(document.outOfRangeDates, 2u);
    // February 30 is not a date at all, so it is not reported as out of range. The distinction
    // matters because the two kinds of bad date are handled differently inside an entry.
    EXPECT_FALSE(readInternetDateTime("2023-02-30T12:26:40Z").outOfRange);
    EXPECT_TRUE(readInternetDateTime("9999-12-31T00:00:00Z").outOfRange);

    // The file's own date out of range fails the file.
    try {
        // There is no entry to leave out here, so the same kind of date becomes an error that
        // names the key.
        Document::decode(wrap(
            "", R"("format": "ulvar.library", "version": 1, "exportedAt": "9999-01-01T00:00:00Z")"));
        ADD_FAILURE() << "accepted";
    } catch (const DecodingError &error) {
        EXPECT_NE(std::string(error.what()).find("exportedAt"), std::string::npos);
    }
}

TEST(LibraryTransferDocument, ReadsOptionalKeysAsAbsentWhetherMissingOrNull)
{
    // The first entry gives two optional keys as null and the second omits them; both must read as
    // absent. The unknown key extra is ignored, and a fraction in a date does not cost the entry
    // its place.
    const auto document = Document::decode(wrap(
        minimalItem + R"(, "sourceApplicationName": null, "expiresAt": null, "extra": [1]}, )" +
        minimalItem + R"(, "createdAt": "2023-03-08T20:26:40.9Z"})"));
    ASSERT_EQ(document.items.size(), 2u);
    for (const auto &item : document.items) {
        EXPECT_FALSE(item.sourceApplicationName);
        EXPECT_FALSE(item.sourceBundleIdentifier);
        EXPECT_FALSE(item.collectionID);
        EXPECT_FALSE(item.expiresAt);
    }
    // A library without entries is valid, unlike one without an items key.
    EXPECT_TRUE(Document::decode(wrap("")).items.empty());
}
