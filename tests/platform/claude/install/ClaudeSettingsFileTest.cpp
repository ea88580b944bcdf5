/*
 * Exercises loading, backing up and writing a settings file, on real files in a temporary folder
 * of each test's own. A load yields the raw text, the parsed document and its indent; replace
 * later compares that raw text with the disk, so the load has to come first and an edit in between
 * stops the write. Backups are named from the settings file and the date passed in, and are read
 * back by file name. Failures arrive as thrown Failure<ClaudeInstallError> values, checked by kind
 * and in places by detail.
 */
#include "platform/claude/install/ClaudeSettingsFile.hpp"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <gtest/gtest.h>

#include "core/shared/Error.hpp"
#include "support/FileBytes.hpp"
#include "support/TempDir.hpp"

namespace morvane {
namespace {

// Uses lstat, so a symbolic link would report its own mode and not its target's. The mask drops
// the file type, which lets the result be compared with plain values such as 0600.
mode_t modeOf(const std::filesystem::path &path)
{
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// Turns a thrown load failure into a value, so one test can walk through many bad files; an empty
// result means the load succeeded. Any other exception type passes through.
std::optional<ClaudeInstallError> loadError(const ClaudeSettingsFile &file)
{
    try {
        file.load();
    } catch (const Failure<ClaudeInstallError> &failure) {
        return failure.error();
    }
    return std::nullopt;
}

const Date someTime = Date(std::chrono::seconds(1740838502)); // 2025-03-01T14:15:02Z

TEST(ClaudeSettingsFile, LoadsTextDocumentAndIndent)
{
    test::TempDir folder;
    const ClaudeSettingsFile file(folder / "settings.json");
    // A missing file is no error. The absent text tells it apart from an existing empty file,
    // which fails to load as malformed.
    const auto missing = file.load();
    EXPECT_EQ(missing.text, std::nullopt);
    EXPECT_EQ(missing.json, ClaudeSettingsJSON::object({}));
    EXPECT_EQ(missing.indent, "  ");
    EXPECT_FALSE(std::filesystem::exists(folder / "settings.json"));

    test::writeBytes(folder / "settings.json", "{\n\t\"a\": 1\n}\n");
    const auto loaded = file.load();
    EXPECT_EQ(loaded.text, "{\n\t\"a\": 1\n}\n");
    EXPECT_EQ(loaded.indent, "\t");
}

TEST(ClaudeSettingsFile, ReportsFilesItCannotUse)
{
    test::TempDir folder;
    const ClaudeSettingsFile file(folder / "settings.json");
    // Offsets count from zero: in {"a": 1,} the comma is byte 7, so the brace found in place of a
    // key is byte 8. The byte 0xFF never occurs in UTF-8, so that file is unreadable rather than
    // malformed. An empty detail here means the message is not compared.
    const struct {
        std::string bytes;
        ClaudeInstallError::Kind kind;
        std::string detail;
    } cases[] = {
        {"", ClaudeInstallError::Kind::settingsMalformed, "unexpected end of input at byte 0"},
        {"[]", ClaudeInstallError::Kind::settingsMalformed, "settings.json is not a JSON object"},
        {"{\"a\": 1,}", ClaudeInstallError::Kind::settingsMalformed, "expected a key at byte 8"},
        {"{\"a\": 012}", ClaudeInstallError::Kind::settingsMalformed,
         "leading zero in a number at byte 7"},
        {"{\"a\": \"\xFF\"}", ClaudeInstallError::Kind::settingsUnreadable, ""},
    };
    for (const auto &c : cases) {
        test::writeBytes(folder / "settings.json", c.bytes);
        const auto error = loadError(file);
        ASSERT_TRUE(error.has_value()) << c.bytes;
        EXPECT_EQ(error->kind, c.kind) << c.bytes;
        if (!c.detail.empty()) {
            EXPECT_EQ(error->detail, c.detail);
        }
    }

    // A file past the limit is refused with the limit named, before it is parsed.
    std::string big = "{\"a\": \"";
    big.append(ClaudeSettingsFile::maximumBytes, 'x');
    test::writeBytes(folder / "settings.json", big + "\"}");
    const auto tooLarge = loadError(file);
    ASSERT_TRUE(tooLarge.has_value());
    EXPECT_EQ(tooLarge->kind, ClaudeInstallError::Kind::settingsUnreadable);
    EXPECT_NE(tooLarge->detail.find("larger than 1 MiB"), std::string::npos) << tooLarge->detail;
    // Seven bytes before the padding and two after it: 7 + (limit - 10) + 2 is one byte under the
    // limit, so this load must succeed. The file above was nine bytes over.
    test::writeBytes(folder / "settings.json",
                     "{\"a\": \"" + std::string(ClaudeSettingsFile::maximumBytes - 10, 'x') + "\"}");
    EXPECT_EQ(loadError(file), std::nullopt);

    std::filesystem::remove(folder / "settings.json");
    std::filesystem::create_directory(folder / "settings.json");
    EXPECT_EQ(loadError(file)->kind, ClaudeInstallError::Kind::settingsUnreadable);
}

TEST(ClaudeSettingsFile, BackupsArePrivateAndNeverOverwriteEachOther)
{
    test::TempDir folder;
    const ClaudeSettingsFile file(folder / "settings.json");
    const auto first = file.backup("{\"first\": 1}\n", someTime);
    // Taken for the same second, so the date alone would give the same name; the suffix -2 keeps
    // the first backup from being replaced.
    const auto second = file.backup("{\"second\": 2}\n", someTime);
    EXPECT_EQ(first.filename(), "settings.json.morvane-backup-20250301T141502Z");
    EXPECT_EQ(second.filename(), "settings.json.morvane-backup-20250301T141502Z-2");
    EXPECT_EQ(test::readBytes(first), "{\"first\": 1}\n");
    EXPECT_EQ(modeOf(first), 0600u);
    EXPECT_EQ(file.backupText(first.filename().string()), "{\"first\": 1}\n");
    EXPECT_EQ(file.backupText(second.filename().string()), "{\"second\": 2}\n");

    // Only a backup name of this file is read: a name from the manifest reaches nothing else.
    test::writeBytes(folder / "secret", "x");
    EXPECT_EQ(file.backupText(std::nullopt), std::nullopt);
    EXPECT_EQ(file.backupText("secret"), std::nullopt);
    // Starts with the name of a backup that exists, so a check of the prefix alone would let it
    // through.
    EXPECT_EQ(file.backupText("settings.json.morvane-backup-20250301T141502Z/../../secret"),
              std::nullopt);
    EXPECT_EQ(file.backupText("settings.json.morvane-backup-20990101T000000Z"), std::nullopt);
}

TEST(ClaudeSettingsFile, WritingKeepsModeAndWritesThroughALink)
{
    test::TempDir folder;
    const auto real = folder / "dotfiles" / "claude-settings.json";
    std::filesystem::create_directories(real.parent_path());
    test::writeBytes(real, "{}\n");
    ::chmod(real.c_str(), 0640);
    const auto link = folder / "claude" / "settings.json";
    std::filesystem::create_directories(link.parent_path());
    std::filesystem::create_symlink(real, link);

    ClaudeSettingsFile::write("{\"a\": 1}\n", link);
    // A rename onto the link's own path would put a plain file in place of the link and leave the
    // target with its old text.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(test::readBytes(real), "{\"a\": 1}\n");
    EXPECT_EQ(modeOf(real), 0640u);
    // No temporary file is left beside the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(real.parent_path()),
                            std::filesystem::directory_iterator()),
              1);

    const auto fresh = folder / "new" / "deeper" / "settings.json";
    ClaudeSettingsFile::write("{}\n", fresh);
    EXPECT_EQ(test::readBytes(fresh), "{}\n");
}

TEST(ClaudeSettingsFile, RefusesToOverwriteAChangeMadeSinceTheLoad)
{
    test::TempDir folder;
    const ClaudeSettingsFile file(folder / "settings.json");
    test::writeBytes(folder / "settings.json", "{\"a\": 1}\n");
    const auto loaded = file.load();
    test::writeBytes(folder / "settings.json", "{\"a\": 1, \"claude\": \"edit\"}\n");
    try {
        file.replace("{}\n", loaded.text);
        FAIL() << "wrote over the change";
    } catch (const Failure<ClaudeInstallError> &failure) {
        EXPECT_EQ(failure.error().kind, ClaudeInstallError::Kind::settingsChanged);
    }
    EXPECT_EQ(test::readBytes(folder / "settings.json"), "{\"a\": 1, \"claude\": \"edit\"}\n");

    // A file that appeared after a load found none counts as a change too.
    const ClaudeSettingsFile other(folder / "other.json");
    // The absent text is itself the expectation handed to replace: no file at this path. Even an
    // empty object appearing there is a mismatch.
    const auto none = other.load();
    test::writeBytes(folder / "other.json", "{}");
    EXPECT_THROW(other.replace("{\"x\": 1}\n", none.text), Failure<ClaudeInstallError>);
    EXPECT_EQ(test::readBytes(folder / "other.json"), "{}");
    // Nothing of the refused writes is left beside the file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              2);
}

TEST(ClaudeSettingsFile, ABackupCutShortByAFullDiskLeavesNothingUnderABackupName)
{
    test::TempDir folder;
    const ClaudeSettingsFile file(folder / "settings.json");
    // 13 bytes before the padding and 3 after it make 19,916 bytes, well past the point where the
    // write is stopped.
    const std::string text = "{\"padding\": \"" + std::string(19900, 'x') + "\"}\n";

    // The disk fills after 12,288 bytes: a file-size limit stops the write there, as a full
    // disk would, whoever runs the test.
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    rlimit full = before;
    // Only the soft limit is lowered; with the hard limit untouched, the process may raise it
    // again without privileges.
    full.rlim_cur = 12288;
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with EFBIG, the "File
    // too large" looked for below.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &full);
    std::optional<ClaudeInstallError> error;
    try {
        file.backup(text, someTime);
    } catch (const Failure<ClaudeInstallError> &failure) {
        error = failure.error();
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);

    // Limit and handler are restored before this point because ASSERT_TRUE returns from the test
    // on failure and would leave them in force for the rest of the process.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, ClaudeInstallError::Kind::backupFailed);
    EXPECT_NE(error->detail.find("File too large"), std::string::npos) << error->detail;
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

    // With room again the same backup is taken whole under the name.
    const auto backup = file.backup(text, someTime);
    // No suffix -2: the failed attempt did not use up the name.
    EXPECT_EQ(backup.filename(), "settings.json.morvane-backup-20250301T141502Z");
    EXPECT_EQ(test::readBytes(backup), text);
    EXPECT_EQ(modeOf(backup), 0600u);
}

} // namespace
} // namespace morvane
