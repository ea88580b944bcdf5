#include "core/claude/privacy/SensitiveRedactor.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/shared/VendorTokenPrefixes.hpp"

namespace sensitive_redactor_test {

using namespace morvane;

namespace {

// The mask, short enough to keep the tables readable.
const std::string M(SensitiveRedactor::mask);

struct Case {
    const char *name;
    std::string text;
    std::string expected;
};

void expectRedactions(const std::vector<Case> &cases)
{
    for (const auto &c : cases) {
        EXPECT_EQ(SensitiveRedactor::redact(c.text), c.expected) << c.name;
    }
}

} // namespace

TEST(SensitiveRedactor, MaskIsTheSixteenCharacterToken)
{
    EXPECT_EQ(M, "\u00ABredacted:token\u00BB");
}

TEST(SensitiveRedactor, ReplacesPrivateKeyBlocksWithOneMaskLine)
{
    expectRedactions({
        {"block inside text",
         "before\n-----BEGIN RSA PRIVATE KEY-----\nMIIEpAIBAAKCAQEA\nq83hd==\n"
         "-----END RSA PRIVATE KEY-----\nafter",
         "before\n" + M + "\nafter"},
        {"any key type",
         "-----BEGIN OPENSSH PRIVATE KEY-----\nb3Blbn\n-----END OPENSSH PRIVATE KEY-----", M},
        {"an END without PRIVATE KEY keeps the block open",
         "-----BEGIN EC PRIVATE KEY-----\nx\n-----END CERTIFICATE-----\ny\n"
         "-----END EC PRIVATE KEY-----\nz",
         M + "\nz"},
        {"text ending inside a block", "a\n-----BEGIN PRIVATE KEY-----\nMIIB\n", "a\n" + M},
        {"certificate blocks stay",
         "-----BEGIN CERTIFICATE-----\nMIIBszCCAVmgAwIBAgIU\n-----END CERTIFICATE-----",
         "-----BEGIN CERTIFICATE-----\nMIIBszCCAVmgAwIBAgIU\n-----END CERTIFICATE-----"},
        {"case-sensitive words", "-----BEGIN private key-----\nx",
         "-----BEGIN private key-----\nx"},
        // Line ends are kept as they came: CR LF and lone CR end lines too.
        {"CR LF lines",
         "a\r\n-----BEGIN PRIVATE KEY-----\r\nMIIB\r\n-----END PRIVATE KEY-----\r\nb\r\n",
         "a\r\n" + M + "\r\nb\r\n"},
        {"CR lines", "a\r-----BEGIN PRIVATE KEY-----\rMIIB\r-----END PRIVATE KEY-----\rb",
         "a\r" + M + "\rb"},
    });
}

TEST(SensitiveRedactor, MasksWhatFollowsAnAuthorisationHeader)
{
    expectRedactions({
        {"bearer value", "Authorization: Bearer abc.def", "Authorization: " + M},
        {"any case, no space", "curl -H 'AUTHORIZATION:Bearer x' https://h",
         "curl -H 'AUTHORIZATION:" + M},
        {"proxy header", "Proxy-Authorization: Basic dXNlcjpwYXNz", "Proxy-Authorization: " + M},
        {"api key header", "x-api-key: 0123", "x-api-key: " + M},
        {"a tab keeps no space", "X-Api-Key:\tabc", "X-Api-Key:" + M},
        {"nothing after the name", "Authorization:   ", "Authorization:   "},
        {"only its own line", "Authorization: Bearer x\r\nnext line",
         "Authorization: " + M + "\r\nnext line"},
        // What stands before the header on its line is not kept in the clear.
        {"an earlier header decides", R"(curl -H "x-api-key: k1" -H "Authorization: Bearer t")",
         R"(curl -H "x-api-key: )" + M},
        {"a URL password before it", "curl https://u:pw@h/x -H 'Authorization: Bearer t'",
         "curl https://" + M + "@h/x -H 'Authorization: " + M},
        {"a token before it", "-H 'X-T: ghp_0123456789abcdefABCDEF' -H 'Authorization: t'",
         "-H 'X-T: " + M + "' -H 'Authorization: " + M},
        {"an assignment before it", "API_TOKEN=abc curl -H 'Authorization: Bearer t'",
         "API_TOKEN=" + M},
    });
}

TEST(SensitiveRedactor, MasksEveryCredentialAssignmentOnALine)
{
    expectRedactions({
        {"export with quotes", R"(export API_KEY="abc123")", "export API_KEY=" + M},
        {"key words in any case", "db_password=hunter2", "db_password=" + M},
        {"a key word inside a name", "MONKEY=banana", "MONKEY=" + M},
        {"blanks around the =", "  SECRET  =  s3", "  SECRET  =" + M},
        {"letters of any script", "\u041F\u0410\u0420\u041E\u041B\u042C_TOKEN=x",
         "\u041F\u0410\u0420\u041E\u041B\u042C_TOKEN=" + M},
        {"harmless name", "PATH=/usr/bin:/bin", "PATH=/usr/bin:/bin"},
        {"empty value", "TOKEN=  ", "TOKEN=  "},
        {"hyphenated name", "MY-KEY=value", "MY-KEY=value"},
        // Not only the first assignment: a later one on the line is masked too.
        {"after a harmless assignment", "FOO=bar API_KEY=secret more", "FOO=bar API_KEY=" + M},
        {"inside a command", "docker run -e DB_PASSWORD=hunter2 -e X=1 image",
         "docker run -e DB_PASSWORD=" + M},
        {"the value runs to the line's end", "TOKEN= ; SECRET=x", "TOKEN=" + M},
        {"after a separator", "cd app;AUTH_HEADER=abc make", "cd app;AUTH_HEADER=" + M},
        {"a name after a blank is its own", "MY KEY=value", "MY KEY=" + M},
        {"text before it is still redacted", "psql postgres://u:pw@db/app && PGPASSWORD=x psql",
         "psql postgres://" + M + "@db/app && PGPASSWORD=" + M},
        {"a long option", "mysql --password=hunter2 db", "mysql --password=" + M},
        {"a short option", "tool -token=abc -v", "tool -token=" + M},
        {"an option of dashed words", "cli --api-key = k1 run", "cli --api-key =" + M},
        {"an option in quotes", R"(run "--client-secret=s")", R"(run "--client-secret=)" + M},
        {"a harmless option", "git log --format=%H -n=3", "git log --format=%H -n=3"},
        {"dashes inside a word are no option", "a--token=x", "a--token=x"},
        {"each line on its own", "A=1\r\nAPI_KEY=2\rB=3\nC=4",
         "A=1\r\nAPI_KEY=" + M + "\rB=3\nC=4"},
    });
}

TEST(SensitiveRedactor, MasksPasswordsInConnectionURLs)
{
    expectRedactions({
        {"user and password", "postgres://admin:s3cr3t@db.example.com:5432/app",
         "postgres://" + M + "@db.example.com:5432/app"},
        {"user only", "https://user@host/x", "https://user@host/x"},
        {"no user information", "see https://example.com:8080/a@b",
         "see https://example.com:8080/a@b"},
        {"password only", "redis://:pass@cache:6379", "redis://" + M + "@cache:6379"},
        {"last at sign", "http://a:b@c@d/x", "http://" + M + "@d/x"},
        {"two on one line", "from mysql://u:p@h1/db to 'amqp://v:q@h2'",
         "from mysql://" + M + "@h1/db to '" + "amqp://" + M + "@h2'"},
        {"name without a key word", "DATABASE_URL=postgres://u:p@h/db",
         "DATABASE_URL=postgres://" + M + "@h/db"},
    });
}

TEST(SensitiveRedactor, MasksVendorTokensAndJSONWebTokens)
{
    const std::string jwt = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIx.c2ln";
    expectRedactions({
        {"standing alone", "key sk-abcdefghijklmnop1234 end", "key " + M + " end"},
        {"in quotes", R"(token "ghp_0123456789abcdefABCDEF")", "token \"" + M + "\""},
        {"after = with a harmless name", "x=AKIAIOSFODNN7EXAMPLE", "x=" + M},
        {"after a colon", "slack:xoxb-1234567890-abcdef", "slack:" + M},
        {"full stop lost with it", "use glpat-abcdefghij1234567890.", "use " + M},
        {"exactly 16 characters", "sk-1234567890123", M},
        {"15 characters", "sk-123456789012", "sk-123456789012"},
        {"prefix in the middle", "foosk-abcdefghijklmnopqrstuvwxyz",
         "foosk-abcdefghijklmnopqrstuvwxyz"},
        {"hyphen does not split words", "my-sk-abcdefghijklmnopqrst", "my-sk-abcdefghijklmnopqrst"},
        {"Slack session token", "xoxs-1234567890-abcdefghij", M},
        {"Google OAuth token", "(ya29.a0AfH6SMBx1234567890)", "(" + M + ")"},
        {"Stripe key in a list", "[pk_live_51H8abcdEFGH, sk_live_51H8abcdEFGH]",
         "[" + M + ", " + M + "]"},
        {"SendGrid and Hugging Face", "SG.abcdefghij.klmnopqrst hf_abcdefghijklmnopq", M + " " + M},
        {"short JSON Web Token", "t=" + jwt, "t=" + M},
        {"JSON Web Token with a short payload", "eyJhbGciOiJIUzI1NiJ9.eyJzdWI.c2ln",
         "eyJhbGciOiJIUzI1NiJ9.eyJzdWI.c2ln"},
        {"whitespace of any kind", "a\u00A0sk-abcdefghijklmnop1234\u2003b",
         "a\u00A0" + M + "\u2003b"},
        {"no judgement by randomness", "Zx8Qp2Lm9Vt4Rb7Nc1Wd6Ks3", "Zx8Qp2Lm9Vt4Rb7Nc1Wd6Ks3"},
    });
    EXPECT_TRUE(SensitiveRedactor::looksLikeSecret("ghu_abcdefghijklmnop,"));
    EXPECT_FALSE(SensitiveRedactor::looksLikeSecret("..."));
    // Every prefix the clipboard detector knows is masked in session text too.
    for (const auto prefix : VendorTokenPrefixes::all()) {
        EXPECT_TRUE(SensitiveRedactor::looksLikeSecret(std::string(prefix) + "0123456789abcdef"))
            << prefix;
    }
}

TEST(SensitiveRedactor, KeepsLinesAndTheirEndings)
{
    expectRedactions({
        {"empty", "", ""},
        {"final line feed", "plain\n", "plain\n"},
        {"blank lines", "\n\r\n\r", "\n\r\n\r"},
        {"mixed endings", "one\r\ntwo\rthree\nfour", "one\r\ntwo\rthree\nfour"},
    });
}

TEST(SensitiveRedactor, RecognisesEnvironmentFiles)
{
    const std::vector<std::pair<const char *, bool>> cases{
        {"/work/app/.env", true},        {"/work/app/.env.production", true},
        {"/work/app/config.env", true},  {".envrc", true},
        {"/work/app/.env/", true},       {"/work/app/.ENV", false},
        {"/work/app/env", false},        {"/work/app/.environment", false},
        {"/work/app/.envrc.bak", false}, {"", false},
    };
    for (const auto &[path, expected] : cases) {
        EXPECT_EQ(SensitiveRedactor::isEnvironmentFile(path), expected) << path;
    }
}

TEST(SensitiveRedactor, RedactsAnEventsThreeTexts)
{
    ClaudeEvent event;
    event.kind = ClaudeEventKind::commandRun;
    event.payload.label = "ok";
    event.payload.toolName = "Bash";
    event.payload.command = "export GITHUB_TOKEN=ghp_0123456789abcdefABCDEF";
    event.payload.errorMessage = "Authorization: Bearer xyz";
    event.payload.path = "/work/app/src/main.cpp";

    auto expected = event;
    expected.payload.command = "export GITHUB_TOKEN=" + M;
    expected.payload.errorMessage = "Authorization: " + M;
    EXPECT_EQ(SensitiveRedactor::redact(event), expected);

    auto bare = event;
    bare.payload = {};
    bare.payload.label = "";
    EXPECT_EQ(SensitiveRedactor::redact(bare), bare);

    auto environment = event;
    environment.payload.path = "/work/app/.env.local";
    environment.payload.label = "API_URL=https://example.com";
    auto emptied = environment;
    emptied.payload.label.clear();
    emptied.payload.command.reset();
    emptied.payload.errorMessage.reset();
    EXPECT_EQ(SensitiveRedactor::redact(environment), emptied);
}

} // namespace sensitive_redactor_test
