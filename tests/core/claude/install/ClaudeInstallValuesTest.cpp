/*
 * Tests the text-based values around an install, from the status line script to the diff of a
 * change. Two of them are round trips: the script stores the original command as Base64 in a
 * record line, which recordLine finds and decode turns back, and a manifest has to decode to what
 * was encoded. Malformed Base64 or manifest text gives no value, which the caller has to check.
 * The remaining tests compare names, paths and diffs with results written out in full.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/claude/install/ClaudeBackupName.hpp"
#include "core/claude/install/ClaudeConfigDiff.hpp"
#include "core/claude/install/ClaudeConfigLocation.hpp"
#include "core/claude/install/ClaudeInstallManifest.hpp"
#include "core/claude/install/ClaudeStatusLineWrapper.hpp"
#include "core/shared/Base64.hpp"

namespace morvane {
namespace {

// Adds the time of day to midnight UTC of the date, so the machine's time zone does not matter.
// The cast brings the seconds to the clock's own unit, in which Date counts.
Date utc(int y, unsigned mo, unsigned d, int h, int mi, int s)
{
    const auto day =
        std::chrono::sys_days(std::chrono::year(y) / std::chrono::month(mo) / std::chrono::day(d));
    return Date(std::chrono::duration_cast<Clock::duration>(
        (day + std::chrono::hours(h) + std::chrono::minutes(mi) + std::chrono::seconds(s))
            .time_since_epoch()));
}

// Keeps what follows the last line feed, even if it is empty: "a\n" gives "a" and "". A script
// that ends in a line feed therefore counts one more than its lines.
std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

TEST(ClaudeStatusLineWrapper, WritesTheScriptThatWrapsACommand)
{
    const std::string bridge = "/home/ann/.local/share/Morvane/morvane-bridge";
    const auto script = ClaudeStatusLineWrapper::script(bridge, std::string("echo 'hi'"));
    const auto lines = linesOf(script);
    ASSERT_EQ(lines.size(), 22u); // 21 lines and the empty text after the last line feed
    EXPECT_EQ(lines[0], "#!/bin/sh");
    EXPECT_EQ(lines[7], "# morvane-original-statusline: " + base64::encode("echo 'hi'"));
    // Standard input can be read just once, but both the bridge and the wrapped command need it,
    // so the script stores it first and prints it to each.
    EXPECT_EQ(lines[11], "morvane_payload=$(cat)");
    // The bridge runs in the background with its output discarded, so it neither holds up the
    // status line nor adds text to it.
    EXPECT_EQ(lines[16], "{ printf '%s' \"$morvane_payload\" | '" + bridge +
                             "' --event statusline; } >/dev/null 2>&1 &");
    // The command reaches a new shell as one single-quoted argument, so each of its own quotes
    // becomes '\''.
    EXPECT_EQ(lines[20], "printf '%s' \"$morvane_payload\" | exec /bin/sh -c 'echo '\\''hi'\\'''");
    EXPECT_EQ(lines[21], "");
    EXPECT_EQ(script.find('\r'), std::string::npos);

    const auto bare = linesOf(ClaudeStatusLineWrapper::script(bridge, std::nullopt));
    // Without a command there are 19 lines and the empty rest. The record line keeps its place
    // with nothing after the prefix, and the script ends with exit 0 instead of running a command.
    ASSERT_EQ(bare.size(), 20u);
    EXPECT_EQ(bare[7], "# morvane-original-statusline: ");
    EXPECT_EQ(bare[18], "exit 0");
}

TEST(ClaudeStatusLineWrapper, RecordsAnyCommandThroughBase64)
{
    // Holds quotes, bytes beyond ASCII and a line feed. Written raw into the record line, the line
    // feed would end the shell comment, and the second line would run as part of the script.
    const std::string command = "printf '%s\\n' \"\xC3\xA9t\xC3\xA9\"\nsecond line";
    const auto script = ClaudeStatusLineWrapper::script("/b", command);
    const auto line = ClaudeStatusLineWrapper::recordLine(script);
    ASSERT_TRUE(line.has_value());
    // recordLine returns the line with its prefix, which has to be cut off before decoding.
    EXPECT_EQ(base64::decode(line->substr(ClaudeStatusLineWrapper::markerPrefix.size())), command);
    EXPECT_EQ(ClaudeStatusLineWrapper::recordLine("#!/bin/sh\nexit 0\n"), std::nullopt);
    EXPECT_EQ(ClaudeStatusLineWrapper::recordLine(
                  "# morvane-original-statusline: QQ==\n# morvane-original-statusline: Qg==\n"),
              "# morvane-original-statusline: QQ==");
}

TEST(Base64, EncodesAndDecodesStrictly)
{
    for (const std::string bytes : {"", "f", "fo", "foo", "foob", "\xFF\x00\x80"}) {
        EXPECT_EQ(base64::decode(base64::encode(bytes)), bytes);
    }
    // Four bytes make one full group and one byte over: foo gives Zm9v, b gives Yg and two padding
    // signs.
    EXPECT_EQ(base64::encode("foob"), "Zm9vYg==");
    // In order: a length that is no multiple of four, a character outside the alphabet, padding
    // before a data character, a group with a single data character, and again data after padding,
    // now behind a valid group.
    for (const char *bad : {"Zm9", "Zm9v!g==", "Zm=v", "Z===", "Zm9vYg=a"}) {
        EXPECT_EQ(base64::decode(bad), std::nullopt) << bad;
    }
}

TEST(ClaudeInstallManifest, RoundTripsWithSortedKeys)
{
    ClaudeInstallManifest manifest;
    manifest.installedAt = utc(2025, 12, 12, 12, 0, 0);
    manifest.bridgePath = "/s/morvane-bridge";
    manifest.wrapperPath = "/s/morvane-statusline.sh";
    manifest.coverage = ClaudeToolCoverage::everything;
    manifest.statusLine = ClaudeStatusLineOrigin::wrapped("statusline.sh --short");
    manifest.settingsDigest = std::string(64, 'a');
    const auto text = manifest.encoded();
    EXPECT_EQ(text.find("backupFileName"), std::string::npos);
    EXPECT_NE(text.find("\"installedAt\": \"2025-12-12T12:00:00Z\""), std::string::npos);
    EXPECT_LT(text.find("bridgePath"), text.find("coverage"));
    EXPECT_LT(text.find("version"), text.find("wrapperPath"));
    EXPECT_EQ(ClaudeInstallManifest::decode(text), manifest);

    // The second round trip fills the optional fields. wrapsStatusLine is set to false because a
    // missing key reads as true, so the default would not show whether the value was stored.
    manifest.backupFileName = "settings.json.morvane-backup-20251212T120000Z";
    manifest.wrapsStatusLine = false;
    manifest.addedEvents = std::vector<std::string>{"SessionStart", "Stop"};
    manifest.addedHooksObject = false;
    EXPECT_EQ(ClaudeInstallManifest::decode(manifest.encoded()), manifest);
}

TEST(ClaudeInstallManifest, ReadsWhatAnEarlierInstallWroteAndNothingElse)
{
    const std::string earlier = R"({
      "bridgePath": "/b", "coverage": "curated", "installedAt": "2025-12-12T13:00:00+01:00",
      "settingsDigest": "d", "statusLine": {"absent": {}}, "version": 2, "wrapperPath": "/w",
      "backupFileName": null})";
    const auto manifest = ClaudeInstallManifest::decode(earlier);
    ASSERT_TRUE(manifest.has_value());
    EXPECT_EQ(manifest->version, 2);
    // 13:00 at an offset of +01:00 is 12:00 in UTC, so the offset has to be subtracted.
    EXPECT_EQ(manifest->installedAt, utc(2025, 12, 12, 12, 0, 0));
    EXPECT_EQ(manifest->backupFileName, std::nullopt);
    EXPECT_TRUE(manifest->wrapsStatusLine);

    // Damage gives no value and no exception. The long cases spoil one field at a time: the
    // spelling of coverage, the form of the date, its range, and a wrapped status line without its
    // command.
    for (
        const std::string &bad :
        {std::string("{}"), std::string("[]"), std::string("not json"),
         std::string(
             R"({"bridgePath": "/b", "coverage": "Curated", "installedAt": "2025-12-12T12:00:00Z", "settingsDigest": "d", "statusLine": {"absent": {}}, "version": 1, "wrapperPath": "/w"})"),
         std::string(
             R"({"bridgePath": "/b", "coverage": "curated", "installedAt": "yesterday", "settingsDigest": "d", "statusLine": {"absent": {}}, "version": 1, "wrapperPath": "/w"})"),
         // A date no date of the program holds is damage, not a wrapped date.
         std::string(
             R"({"bridgePath": "/b", "coverage": "curated", "installedAt": "9999-12-31T00:00:00Z", "settingsDigest": "d", "statusLine": {"absent": {}}, "version": 1, "wrapperPath": "/w"})"),
         std::string(
             R"({"bridgePath": "/b", "coverage": "curated", "installedAt": "2025-12-12T12:00:00Z", "settingsDigest": "d", "statusLine": {"wrapped": {}}, "version": 1, "wrapperPath": "/w"})")}) {
        EXPECT_EQ(ClaudeInstallManifest::decode(bad), std::nullopt) << bad;
    }
}

TEST(ClaudeBackupName, StampsInUtcAndRecognisesOnlyItsOwnNames)
{
    EXPECT_EQ(ClaudeBackupName::name("settings.json", utc(2025, 3, 1, 14, 15, 2)),
              "settings.json.morvane-backup-20250301T141502Z");
    EXPECT_EQ(ClaudeBackupName::name("settings.json", utc(2025, 12, 31, 23, 59, 59), 2),
              "settings.json.morvane-backup-20251231T235959Z-2");
    // The whole name has to fit: the settings file's name, the marker, eight digits, T, six
    // digits, Z and optionally a dash with digits. A slash fits nowhere, so an accepted name stays
    // within one folder.
    const struct {
        const char *name;
        bool backup;
    } cases[] = {
        {"settings.json.morvane-backup-20250301T141502Z", true},
        {"settings.json.morvane-backup-20250301T141502Z-12", true},
        {"settings.json.morvane-backup-../../.ssh/id_rsa", false},
        {"../settings.json.morvane-backup-20250301T141502Z", false},
        {"settings.json.morvane-backup-20250301T141502Z/x", false},
        {"settings.json.morvane-backup-20250301T141502Z-", false},
        {"other.json.morvane-backup-20250301T141502Z", false},
        {"settings.json.morvane-backup-2025031T141502Z", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ClaudeBackupName::isBackupName("settings.json", c.name), c.backup) << c.name;
    }
}

TEST(ClaudeConfigLocation, NamesClaudesFolderAndShowsPathsFromHome)
{
    // The last component counts, after the text is trimmed and its dots are resolved:
    // ~/.claude/projects/.. ends at .claude. Where no name is left, as for ~ or work/.., the
    // result falls back to .claude. The tilde in ~claude is an ordinary character.
    for (const auto &[typed, name] : std::vector<std::pair<std::string, std::string>>{
             {"  claude-alt \n", "claude-alt"},
             {"~", ".claude"},
             {"a~b", "a~b"},
             {"~claude", "~claude"},
             {".", ".claude"},
             {"..", ".claude"},
             {"~/..", ".claude"},
             {" work/.. ", ".claude"},
             {"~/.claude/projects/..", ".claude"},
             {"", ".claude"},
             {"~/.claude", ".claude"},
             {"/Users/someone/.claude-work/", ".claude-work"},
             {"///", ".claude"}}) {
        EXPECT_EQ(ClaudeConfigLocation::directoryName(typed), name) << typed;
    }
    // Home must match as whole components: /Users/ab begins the text of /Users/abc/x but does not
    // contain that path.
    EXPECT_EQ(ClaudeConfigLocation::display("/Users/abc/x", "/Users/ab"), "/Users/abc/x");
    EXPECT_EQ(ClaudeConfigLocation::display("/Users/ab/x", "/Users/ab"), "~/x");
    EXPECT_EQ(ClaudeConfigLocation::display("/Users/ab/./y/../.claude/settings.json", "/Users/ab/"),
              "~/.claude/settings.json");
    EXPECT_EQ(ClaudeConfigLocation::display("/Users/ab", "/Users/ab"), "~");

    // A given path comes first, trimmed and with ~ expanded. A blank one counts as not given; then
    // the third argument is taken under home, and .claude if that is empty too.
    EXPECT_EQ(
        ClaudeConfigLocation::claudeDirectory(std::string("~/alt-claude"), "/home/a", ".claude"),
        "/home/a/alt-claude");
    EXPECT_EQ(ClaudeConfigLocation::claudeDirectory(std::string(" /c/d/ "), "/home/a", ".claude"),
              "/c/d");
    EXPECT_EQ(ClaudeConfigLocation::claudeDirectory(std::string(" \t\n"), "/home/a", "~/.work"),
              "/home/a/.work");
    EXPECT_EQ(ClaudeConfigLocation::claudeDirectory(std::nullopt, "/home/a", ""),
              "/home/a/.claude");
}

TEST(ClaudeConfigDiff, ShowsChangesWithThreeLinesOfContext)
{
    const std::vector<std::string> ten{"1", "2", "3", "4", "5", "x", "7", "8", "9", "10"};
    auto changed = ten;
    changed[5] = "y";
    EXPECT_EQ(ClaudeConfigDiff::render(ten, changed),
              "  \u2026\n  3\n  4\n  5\n- x\n+ y\n  7\n  8\n  9");
    EXPECT_EQ(ClaudeConfigDiff::render(ten, ten), "");
    EXPECT_EQ(ClaudeConfigDiff::render(std::vector<std::string>{}, {}), "");
    EXPECT_EQ(ClaudeConfigDiff::render(std::vector<std::string>{}, {"a", "b", "c"}),
              "+ a\n+ b\n+ c");

    auto first = ten;
    first[0] = "one";
    EXPECT_EQ(ClaudeConfigDiff::render(ten, first), "- 1\n+ one\n  2\n  3\n  4");

    // Changes eight lines apart get one marker between them; six apart show every line.
    std::vector<std::string> twenty;
    for (int i = 1; i <= 20; ++i) {
        twenty.push_back(std::to_string(i));
    }
    auto apart8 = twenty;
    apart8[2] = "a";
    apart8[11] = "b";
    EXPECT_EQ(ClaudeConfigDiff::render(twenty, apart8),
              "  1\n  2\n- 3\n+ a\n  4\n  5\n  6\n  \u2026\n  9\n  10\n  11\n- 12\n+ b\n  13\n  "
              "14\n  15");
    auto apart6 = twenty;
    apart6[2] = "a";
    apart6[9] = "b";
    const auto shown = ClaudeConfigDiff::render(twenty, apart6);
    EXPECT_EQ(shown.find("\u2026"), std::string::npos);
    EXPECT_NE(shown.find("  6\n  7\n  8\n  9\n- 10"), std::string::npos);
}

TEST(ClaudeConfigDiff, FallsBackToAWholeReplacementForHugeTexts)
{
    std::vector<std::string> before(3000, "same");
    std::vector<std::string> after(3000, "same");
    before[1500] = "old";
    after[1500] = "new";
    const auto diff = ClaudeConfigDiff::render(before, after);
    // 3001 × 3001 cells is past the limit: every old line removed, every new line added.
    EXPECT_EQ(diff.substr(0, 14), "- same\n- same\n");
    EXPECT_NE(diff.find("- old"), std::string::npos);
    EXPECT_NE(diff.find("+ new"), std::string::npos);
}

} // namespace
} // namespace morvane
