/*
 * Exercises the shared JSON helpers through a small record and through direct calls. Encoding goes
 * from toJson() to compact text, and decoding parses the text and then reads each field by its
 * type, throwing a DecodingError when a required key is missing or a value does not fit. The later
 * tests cover enumerations written as one-key objects, number ranges, and the limit on nesting.
 */
#include "core/codable/Codable.hpp"

#include <string>

#include <gtest/gtest.h>

#include "core/parsing/ContentFormat.hpp"

using namespace morvane;

namespace {

// A record in the shape every encoded value of the system takes.
struct Sample {
    Uuid id;
    std::string name;
    std::optional<std::string> note;
    Date createdAt;
    ContentFormat format;

    // Keys appear in the order of these put calls, and the expected text in the first test depends
    // on it. An absent note adds no key instead of a null.
    Json toJson() const
    {
        Json j = Json::object();
        codable::put(j, "id", id);
        codable::put(j, "name", name);
        codable::putOptional(j, "note", note);
        codable::put(j, "createdAt", createdAt);
        codable::put(j, "format", format);
        return j;
    }
    // Values in a braced list are evaluated from left to right, so fields are read in declaration
    // order and the first bad one throws before a record exists.
    static Sample fromJson(const Json &j)
    {
        return {codable::required<Uuid>(j, "id"), codable::required<std::string>(j, "name"),
                codable::optional<std::string>(j, "note"), codable::required<Date>(j, "createdAt"),
                codable::required<ContentFormat>(j, "format")};
    }
};

} // namespace

TEST(Codable, WritesFieldNamesInOrderAndLeavesOutAbsentOptionals)
{
    const Sample sample{*Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"), "n", std::nullopt,
                        dateFromReferenceSecondsUnchecked(10), ContentFormat::shellOutput};
    // The date is written as a number of seconds since the reference date, in floating-point form,
    // hence 10.0 and not 10.
    EXPECT_EQ(codable::encodeText(sample),
              R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"n","createdAt":10.0,"format":"shellOutput"})");
    const auto back = codable::decodeText<Sample>(codable::encodeText(sample));
    EXPECT_EQ(back.id, sample.id);
    EXPECT_EQ(back.createdAt, sample.createdAt);
    EXPECT_FALSE(back.note);
}

TEST(Codable, DecodesStrictly)
{
    // Lacks both the braces and the name key, so that each case below can supply a good name, a
    // bad one or none.
    const std::string base = R"("id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","createdAt":1,"format":"json")";
    // Null and missing optionals read as absent; unknown keys are ignored.
    EXPECT_FALSE(codable::decodeText<Sample>("{" + base + R"(,"name":"x","note":null,"extra":1})").note);
    struct Bad {
        std::string json;
        const char *why;
    };
    const Bad bad[] = {
        {"{" + base + "}", "missing required key"},
        {"{" + base + R"(,"name":null})", "null required key"},
        {"{" + base + R"(,"name":5})", "wrong kind"},
        {"{" + base + R"(,"name":"x","note":7})", "optional of the wrong kind"},
        {R"({"id":"nope","createdAt":1,"format":"json","name":"x"})", "bad UUID"},
        {R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","createdAt":1,"format":"Json","name":"x"})",
         "unknown raw value"},
        {"[1,2]", "not an object"},
        {"{", "not JSON"},
    };
    // The cases fail at different stages, from parsing through the object check to single fields,
    // yet callers see one exception type for them all.
    for (const auto &b : bad) {
        EXPECT_THROW(codable::decodeText<Sample>(b.json), DecodingError) << b.why;
    }
}

TEST(Codable, EncodesEnumerationsWithValuesAsOneKeyObjects)
{
    // An enumeration case becomes an object with the case name as its key and its values
    // underneath, the first under _0. A case without values still gets an empty object.
    EXPECT_EQ(codable::dump(codable::encodeCase("formats", Json{{"_0", Json::array({"diff"})}})),
              R"({"formats":{"_0":["diff"]}})");
    EXPECT_EQ(codable::dump(codable::encodeCase("all")), R"({"all":{}})");

    // The key unrelated is not in the list of allowed names, so it is skipped and custom remains
    // as the single match.
    const auto decoded = codable::decodeCase(*codable::parse(R"({"custom":{},"unrelated":1})"),
                                             {"all", "custom"});
    EXPECT_EQ(decoded.name, "custom");

    // These hold zero, two and again zero known names, and each ends in the same message.
    for (const char *json : {R"({})", R"({"all":{},"custom":{}})", R"({"other":{}})"}) {
        try {
            codable::decodeCase(*codable::parse(json), {"all", "custom"});
            ADD_FAILURE() << json;
        } catch (const DecodingError &error) {
            EXPECT_STREQ(error.what(), "Invalid number of keys found, expected one.");
        }
    }
}

TEST(Codable, ChecksIntegersAndDates)
{
    // A floating-point value is accepted for an integer if it is whole. 7.5 has a fraction, 2 to
    // the power 40 is too big for a 32-bit int, and -1 does not fit an unsigned type; all are
    // refused instead of being rounded or wrapped.
    EXPECT_EQ(codable::decode<int>(Json(7.0)), 7);
    EXPECT_THROW(codable::decode<int>(Json(7.5)), DecodingError);
    EXPECT_THROW(codable::decode<int>(Json(std::int64_t{1} << 40)), DecodingError);
    EXPECT_THROW(codable::decode<std::uint32_t>(Json(-1)), DecodingError);
    EXPECT_THROW(codable::decode<int>(Json("7")), DecodingError);
    EXPECT_THROW(codable::decode<Date>(Json(1e300)), DecodingError);
}

TEST(Codable, RefusesJsonNestedTooDeeply)
{
    // The brackets are balanced, so depth is the sole reason for the refusal. The default limit is
    // below 600, and passing 1000 lets the same text through.
    std::string deep(600, '[');
    deep += std::string(600, ']');
    EXPECT_FALSE(codable::parse(deep));
    EXPECT_TRUE(codable::parse(deep, 1000));
    // Brackets inside strings do not count.
    EXPECT_EQ(codable::nestingDepth(R"({"a":"[[[[\"[["})"), 1u);
    EXPECT_FALSE(codable::parse("{\"a\":1"));
    EXPECT_FALSE(codable::parse(""));
}
