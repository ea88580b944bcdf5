#include "core/clipboard/SensitiveContentDetector.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/shared/VendorTokenPrefixes.hpp"

using namespace morvane;

namespace {

struct DetectorCase {
    std::string name;
    std::string text;
    std::optional<SensitiveReason> expected;
};

std::string pem(const std::string &label)
{
    return "-----BEGIN " + label + "-----\nMIIEvQIBADANBgkqhkiG9w0BAQEFAASC\n-----END " + label +
           "-----";
}

const std::string jwt = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2lnbmF0dXJl_-=";

} // namespace

TEST(SensitiveContentDetector, AppliesItsTestsInOrder)
{
    const std::vector<DetectorCase> cases{
        {"blank", " \n\t ", std::nullopt},
        {"plain prose", "Lunch at noon, then the review.", std::nullopt},
        {"RSA private key", pem("RSA PRIVATE KEY"), SensitiveReason::privateKey},
        {"OpenSSH private key", pem("OPENSSH PRIVATE KEY"), SensitiveReason::privateKey},
        {"EC key, boundaries on one line",
         "-----BEGIN EC PRIVATE KEY----- x -----END EC PRIVATE KEY-----",
         SensitiveReason::privateKey},
        {"public key", pem("PUBLIC KEY"), std::nullopt},
        {"certificate", pem("CERTIFICATE"), std::nullopt},
        {"private key before a token", pem("PRIVATE KEY") + " ghp_abcdefghijklmnop",
         SensitiveReason::privateKey},
        {"token of 16 characters", "use ghp_abcdefghijkl now", SensitiveReason::apiToken},
        {"token of 15 characters", "use ghp_abcdefghijk now", std::nullopt},
        {"token in quotes and brackets", "key = [\"sk-ant-api03-abcdef\"],",
         SensitiveReason::apiToken},
        {"token before colon", "(AKIAIOSFODNN7EXAMPLE):", SensitiveReason::apiToken},
        {"prefix in the middle", "xsk-abcdefghijklmnop", std::nullopt},
        {"web token", "Authorization header " + jwt, SensitiveReason::jsonWebToken},
        {"web token with a short payload", "eyJhbGciOiJIUzI1NiJ9.eyJzdWI.c2ln", std::nullopt},
        {"web token without signature", "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.", std::nullopt},
        {"four pieces", jwt + ".x", std::nullopt},
        {"card with hyphens", "card 4111-1111-1111-1111", SensitiveReason::paymentCard},
        {"card without separators", "4111111111111111", SensitiveReason::paymentCard},
        {"card in groups of four", "card 4111 1111 1111 1111, thanks",
         SensitiveReason::paymentCard},
        {"card in groups of 4-6-5", "amex 3782 822463 10005", SensitiveReason::paymentCard},
        {"grouped card followed by a year", "4111 1111 1111 1111 2031",
         SensitiveReason::paymentCard},
        {"grouped digits failing Luhn", "4111 1111 1111 1112", std::nullopt},
        {"groups across a line break", "4111 1111\n1111 1111", std::nullopt},
        {"groups of two digits", "41 11 11 11 11 11 11 11", std::nullopt},
        {"PGP private key block",
         "-----BEGIN PGP PRIVATE KEY BLOCK-----\n\nlQOYBF0AAAAB\n-----END PGP PRIVATE KEY "
         "BLOCK-----",
         SensitiveReason::privateKey},
        {"PGP public key block",
         "-----BEGIN PGP PUBLIC KEY BLOCK-----\nmQENBF0\n-----END PGP PUBLIC KEY BLOCK-----",
         std::nullopt},
        {"card failing Luhn", "4111111111111112", std::nullopt},
        {"twenty digits", "41111111111111111110", std::nullopt},
        {"card in another script",
         "\u0664\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661\u0661"
         "\u0661\u0661\u0661\u0661\u0661\u0661",
         SensitiveReason::paymentCard},
        {"earlier token decides", "4111111111111111 then " + jwt, SensitiveReason::paymentCard},
        {"assignment of eight letters", "password=abcdefgh", SensitiveReason::credentialAssignment},
        {"assignment of three letters", "password=abc", std::nullopt},
        {"null value", "password = null", std::nullopt},
        {"undefined value", "api_key: undefined", std::nullopt},
        {"quoted key and value", "\"client_secret\": 'abcdef'",
         SensitiveReason::credentialAssignment},
        {"upper-case key", "PASSWORD: hunter22", SensitiveReason::credentialAssignment},
        {"key without assignment, then a real one", "password reset; passwd=s3cr3t!",
         SensitiveReason::credentialAssignment},
        {"key word at the end of a longer word", "db_password=abcdefgh",
         SensitiveReason::credentialAssignment},
        {"value cut at a comma", "secret=abc,defghij", std::nullopt},
        {"key word followed by more letters", "passwordfile=abcdefgh", std::nullopt},
        {"token as a variable's value", "GITHUB_TOKEN=ghp_abcdefghijklmnop",
         SensitiveReason::apiToken},
        {"exported key identifier", "export AWS_ACCESS_KEY_ID=AKIAIOSFODNN7EXAMPLE",
         SensitiveReason::apiToken},
        {"quoted value after the sign", "TOKEN=(sk-ant-api03-abcdef);", SensitiveReason::apiToken},
        {"web token as a value", "JWT=" + jwt, SensitiveReason::jsonWebToken},
        {"shortest web token as a value", "J=eyJh.eyJzdWIi.c", SensitiveReason::jsonWebToken},
        {"value of 15 characters", "TOKEN=ghp_abcdefghijk", std::nullopt},
        {"prefix inside the value", "NAME=xghp_abcdefghijklmnop", std::nullopt},
        {"ordinary assignment", "PATH=/usr/local/bin:/usr/bin", std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SensitiveContentDetector::reason(c.text, false), c.expected) << c.name;
    }
}

// Keys are looked for in the original text before the text is lower-cased; these are the
// cases where the two could part.
TEST(SensitiveContentDetector, FindsCredentialKeysInAnyLetterCase)
{
    const std::vector<DetectorCase> cases{
        {"every key, mixed case", "PassWord=abcdefgh", SensitiveReason::credentialAssignment},
        {"access token", "Access_Token: 'abcdefgh'", SensitiveReason::credentialAssignment},
        {"refresh token", "REFRESH_TOKEN\" = \"abcdefgh", SensitiveReason::credentialAssignment},
        {"client secret", "Client_Secret :abcdefgh", SensitiveReason::credentialAssignment},
        {"authorization", "AUTHORIZATION: Bearer1234", SensitiveReason::credentialAssignment},
        {"apikey", "ApiKey=abcdefgh", SensitiveReason::credentialAssignment},
        {"key at the start, sign after quotes and spaces", "secret ' \" ' =  hunter22",
         SensitiveReason::credentialAssignment},
        {"Kelvin sign lower-cases to k", "api_\u212Aey: hunter22",
         SensitiveReason::credentialAssignment},
        {"Kelvin sign in a key without k", "pass\u212Aword=abcdefgh", std::nullopt},
        {"dotted capital I parts the key", "PR\u0130VATE_KEY=abcdefgh", std::nullopt},
        {"dotted capital I before the key", "\u0130password=abcdefgh",
         SensitiveReason::credentialAssignment},
        {"accented letter inside the key", "pass\u00E9word=abcdefgh", std::nullopt},
        {"invalid byte before the key", "\xFFSECRET=abcdefgh",
         SensitiveReason::credentialAssignment},
        {"upper-case value that lower-cases to null", "password = NULL", std::nullopt},
        {"many signs, none after a key", "a: b = c :: d == e: Password reset", std::nullopt},
        {"sign first, key after", "=password abcdefgh", std::nullopt},
        {"key in prose, sign further on", "the password is long: abcdefgh", std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SensitiveContentDetector::reason(c.text, false), c.expected) << c.name;
    }
}

TEST(SensitiveContentDetector, TrustsConcealmentAndExaminesLongTextsWhole)
{
    EXPECT_EQ(SensitiveContentDetector::reason("", true), SensitiveReason::concealedByApp);
    EXPECT_EQ(SensitiveContentDetector::reason("hello", true), SensitiveReason::concealedByApp);

    // A large log: the secret sits past the first 200,000 characters and past the first
    // 4,000 words, where a single bounded pass would not look.
    std::string log;
    while (log.size() < 900'000) {
        log += "2031-01-01 12:00:00 INFO request served in 12 ms\n";
    }
    EXPECT_EQ(SensitiveContentDetector::reason(log, false), std::nullopt);
    EXPECT_EQ(SensitiveContentDetector::reason(log + pem("PRIVATE KEY") + "\n" + log, false),
              SensitiveReason::privateKey);
    EXPECT_EQ(SensitiveContentDetector::reason(log + "token ghp_abcdefghijklmnop\n" + log, false),
              SensitiveReason::apiToken);
    EXPECT_EQ(SensitiveContentDetector::reason(log + "card 4111 1111 1111 1111\n", false),
              SensitiveReason::paymentCard);
    EXPECT_EQ(SensitiveContentDetector::reason(log + "password=hunter2hunter2", false),
              SensitiveReason::credentialAssignment);
}

TEST(SensitiveContentDetector, KnowsEveryVendorPrefix)
{
    const auto &prefixes = VendorTokenPrefixes::all();
    EXPECT_EQ(prefixes.front(), "sk-ant-");
    for (const auto prefix : prefixes) {
        const std::string token = std::string(prefix) + std::string(16 - prefix.size(), 'Q');
        EXPECT_EQ(SensitiveContentDetector::reason(token, false), SensitiveReason::apiToken)
            << prefix;
        EXPECT_EQ(SensitiveContentDetector::reason(token.substr(0, 15), false), std::nullopt)
            << prefix;
    }
    // A longer prefix is found before the shorter one it begins with.
    EXPECT_EQ(VendorTokenPrefixes::matchingPrefix("sk-proj-abc"), "sk-proj-");
    EXPECT_EQ(VendorTokenPrefixes::matchingPrefix("sk_test_abc"), std::nullopt);
}

TEST(SensitiveContentDetector, ChecksWebTokensAndCardsOnTheirOwn)
{
    EXPECT_TRUE(SensitiveContentDetector::isJSONWebToken(jwt));
    EXPECT_FALSE(SensitiveContentDetector::isJSONWebToken("eyIhbGciOiJIUzI1NiJ9.eyJzdWIiOiIx.sig"));
    EXPECT_FALSE(SensitiveContentDetector::isJSONWebToken("eyJhbG/iOiJ9.eyJzdWIiOiIx.sig"));
    EXPECT_TRUE(SensitiveContentDetector::isPaymentCard("5555-5555-5555-4444"));
    EXPECT_TRUE(SensitiveContentDetector::isPaymentCard("378282246310005"));
    EXPECT_FALSE(SensitiveContentDetector::isPaymentCard("4111111111111111x"));
    EXPECT_FALSE(SensitiveContentDetector::isPaymentCard("123456789012"));
}
