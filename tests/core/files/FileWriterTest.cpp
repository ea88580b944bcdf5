/*
 * Checks saving a file that was opened through TextFileReader. The reader supplies the decoded
 * text, the editable buffer and a fingerprint of the file on disk; the writer turns the buffer
 * back into bytes, compares the fingerprint with the present file, and replaces the file through a
 * temporary one beside it. The tests cover what bytes come out, what survives of the old file's
 * mode and owner, and that a refused or failed save leaves the folder as it was.
 */
#include "core/files/FileWriter.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "core/files/TextFileReader.hpp"
#include "core/shared/Error.hpp"
#include "support/FileBytes.hpp"
#include "support/TempDir.hpp"

using namespace morvane;
using morvane::test::readBytes;
using morvane::test::TempDir;
using morvane::test::writeBytes;
using namespace std::string_literals;

namespace {

// Turns the exception of a refused save into a value the tests can compare; nullopt means the save
// went through.
std::optional<FileWriteError> saveError(const TextFile &file)
{
    try {
        FileWriter::writeSynchronously(file);
    } catch (const Failure<FileWriteError> &failure) {
        return failure.error();
    }
    return std::nullopt;
}

// Finds leftovers by the writer's own name prefix, so other files in the folder do not count. Each
// comparison adds 0 or 1.
std::size_t temporaryFilesIn(const std::filesystem::path &folder)
{
    std::size_t count = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        count += entry.path().filename().native().starts_with(FileWriter::temporaryPrefix);
    }
    return count;
}

// The mask drops the file type bits that st_mode also carries and keeps the permissions with the
// setuid, setgid and sticky bits.
mode_t modeOf(const std::filesystem::path &path)
{
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

} // namespace

TEST(FileWriter, WritesAnUnchangedFileBackByteForByte)
{
    // The first file mixes CR LF, LF and CR, which the buffer with its line feeds alone cannot
    // tell apart. It can only come back exactly if an unedited file is written from its decoded
    // source.
    const std::string files[] = {
        "\xEF\xBB\xBFmixed\r\nendings\nand\rmore\r\n",
        "\xFF\xFE\x61\x00\x0D\x00\x0A\x00\x62\x00"s,
        "Latin-1 caf\xE9\n",
        "",
    };
    TempDir dir;
    for (const auto &bytes : files) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        writeBytes(dir / "f.txt", bytes);
        const TextFile file = TextFileReader::read(dir / "f.txt");
        EXPECT_EQ(FileWriter::bytes(file), bytes);
        FileWriter::writeSynchronously(file);
        EXPECT_EQ(readBytes(dir / "f.txt"), bytes);
    }
}

TEST(FileWriter, EditedTextTakesTheDominantLineEndingMarkAndEncoding)
{
    // Once edited, the text is rebuilt from the buffer. In the mixed row two CR LF outnumber one
    // LF, so each line feed becomes CR LF, while the typed CR after d is left alone. The last two
    // rows show the encoding at work: the same é is C3 A9 in the buffer, 00 E9 in UTF-16 BE and E9
    // in Latin-1.
    const struct {
        std::string original;
        std::string edited;
        std::string expected;
    } cases[] = {
        {"a\r\nb\r\n", "a\nb\nadded\n", "a\r\nb\r\nadded\r\n"},
        {"a\rb\r", "a\nb\nc", "a\rb\rc"},
        // Mixed endings become one kind once the text changes; a CR typed in stays as is.
        {"a\r\nb\r\nc\n", "a\nb\nc\nd\r", "a\r\nb\r\nc\r\nd\r"},
        {"\xEF\xBB\xBFx\n", "y\n", "\xEF\xBB\xBFy\n"},
        {"\xFE\xFF\x00\x61"s, "\xC3\xA9", "\xFE\xFF\x00\xE9"s},
        {"caf\xE9", "caf\xC3\xA9!", "caf\xE9!"},
    };
    TempDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.original));
        writeBytes(dir / "f.txt", c.original);
        TextFile file = TextFileReader::read(dir / "f.txt");
        file.buffer = c.edited;
        EXPECT_EQ(FileWriter::bytes(file), c.expected);
    }
}

TEST(FileWriter, RefusesTextTheEncodingCannotHoldAndTouchesNothing)
{
    TempDir dir;
    writeBytes(dir / "old.txt", "caf\xE9\n");
    TextFile file = TextFileReader::read(dir / "old.txt");
    // The euro sign is U+20AC, and Latin-1 ends at U+00FF. The file was read as Latin-1 because
    // its E9 byte is not valid UTF-8.
    file.buffer = "price: \xE2\x82\xAC\n";

    const auto error = saveError(file);
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, FileWriteError::cannotEncode("old.txt"));
    EXPECT_EQ(error->message(), "Could not save old.txt in its own text encoding.");
    EXPECT_EQ(readBytes(dir / "old.txt"), "caf\xE9\n");
    // Counting entries of every name, not just those with the prefix, shows that old.txt is alone
    // in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(FileWriter, SavesInPlaceKeepingModeAndLeavesNoTemporaryFile)
{
    TempDir dir;
    // Mode 0444 forbids writing to the file itself, but a rename needs write permission on the
    // folder only, so the save still works.
    for (const mode_t mode : {0600, 0640, 0755, 0444}) {
        SCOPED_TRACE(mode);
        writeBytes(dir / "doc.md", "old\n");
        ::chmod((dir / "doc.md").c_str(), mode);
        TextFile file = TextFileReader::read(dir / "doc.md");
        file.buffer = "new\n";

        const auto fingerprint = FileWriter::writeSynchronously(file);
        EXPECT_EQ(readBytes(dir / "doc.md"), "new\n");
        EXPECT_EQ(modeOf(dir / "doc.md"), mode);
        ASSERT_TRUE(fingerprint);
        // The returned fingerprint describes the file just written, so a caller can keep it as the
        // starting point for the next save.
        EXPECT_EQ(fingerprint, FileFingerprint::read(dir / "doc.md"));
        EXPECT_NE(fingerprint->inode, file.fingerprint->inode); // replaced, not rewritten
        EXPECT_EQ(temporaryFilesIn(dir.path()), 0u);
        // Each round starts from a newly created file, so no mode carries over from the one
        // before.
        std::filesystem::remove(dir / "doc.md");
    }
}

TEST(FileWriter, RecreatesAFileDeletedSinceItWasOpened)
{
    TempDir dir;
    writeBytes(dir / "gone.txt", "text\n");
    const TextFile file = TextFileReader::read(dir / "gone.txt");
    std::filesystem::remove(dir / "gone.txt");

    // The file still holds the fingerprint of the deleted one, yet a missing target is not a
    // change on disk: there is nothing to overwrite.
    EXPECT_TRUE(FileWriter::writeSynchronously(file));
    EXPECT_EQ(readBytes(dir / "gone.txt"), "text\n");
    EXPECT_EQ(temporaryFilesIn(dir.path()), 0u);
}

TEST(FileWriter, NeverOverwritesAChangeMadeOnDiskSinceTheFileWasRead)
{
    TempDir dir;
    writeBytes(dir / "notes.md", "one\n");
    TextFile file = TextFileReader::read(dir / "notes.md");
    file.buffer = "one\nmine\n";

    // Another program rewrites the file in place, and another replaces it, each behind the
    // editor's back between the edit and the save.
    const std::function<void()> outsideChanges[] = {
        [&] { writeBytes(dir / "notes.md", "theirs\n"); },
        [&] {
            // The content is the same four bytes as before, so comparing text or size would miss
            // this change; the renamed file is another inode.
            writeBytes(dir / "other.md", "one\n");
            std::filesystem::rename(dir / "other.md", dir / "notes.md");
        },
    };
    for (const auto &change : outsideChanges) {
        writeBytes(dir / "notes.md", "one\n");
        // Taken again in each round, since the line above has just changed the file; otherwise the
        // save would be refused even without the outside change.
        file.fingerprint = FileFingerprint::read(dir / "notes.md");
        change();
        const auto onDisk = readBytes(dir / "notes.md");
        const auto error = saveError(file);
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, FileWriteError::changedOnDisk("notes.md"));
        EXPECT_EQ(error->message(),
                  "Did not save notes.md: it changed on disk since it was opened.");
        EXPECT_EQ(readBytes(dir / "notes.md"), onDisk);
        EXPECT_EQ(temporaryFilesIn(dir.path()), 0u);
    }

    // Once the file's new state is taken as the starting point, the save goes through.
    file.fingerprint = FileFingerprint::read(dir / "notes.md");
    EXPECT_TRUE(FileWriter::writeSynchronously(file));
    EXPECT_EQ(readBytes(dir / "notes.md"), "one\nmine\n");
}

TEST(FileWriter, FailedSaveNamesTheReasonAndCleansUp)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "sub");
    writeBytes(dir / "sub" / "a.txt", "a\n");
    writeBytes(dir / "b.txt", "b\n");
    // Both files are read while they still exist, and the folders are changed afterwards, so the
    // failures come from saving and not from opening.
    TextFile inRemovedFolder = TextFileReader::read(dir / "sub" / "a.txt");
    std::filesystem::remove_all(dir / "sub");
    TextFile nowAFolder = TextFileReader::read(dir / "b.txt");
    nowAFolder.fingerprint.reset(); // nothing to compare with: the rename itself fails
    std::filesystem::remove(dir / "b.txt");
    std::filesystem::create_directory(dir / "b.txt");
    // A folder with something in it cannot be replaced by a rename, and the file inside later
    // shows that the folder was not touched.
    writeBytes(dir / "b.txt" / "inside", "kept");

    const auto missingFolder = saveError(inRemovedFolder);
    ASSERT_TRUE(missingFolder);
    EXPECT_EQ(missingFolder->message(), "Could not save a.txt. No such file or directory.");

    // The temporary file was written in full before the rename failed; it must go.
    const auto renameRefused = saveError(nowAFolder);
    ASSERT_TRUE(renameRefused);
    EXPECT_EQ(renameRefused->kind, FileWriteError::Kind::failed);
    EXPECT_EQ(renameRefused->name, "b.txt");
    EXPECT_EQ(readBytes(dir / "b.txt" / "inside"), "kept");
    EXPECT_EQ(temporaryFilesIn(dir.path()), 0u);
}

TEST(FileWriter, KeepsTheOwnerWhereTheSystemAllowsIt)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only the superuser may save a file that another user owns as theirs";
    }
    TempDir dir;
    writeBytes(dir / "theirs.txt", "old\n");
    // The numeric ids need no matching accounts. They differ from the superuser's, so a new file
    // left with its creator's ids would fail the checks below.
    ASSERT_EQ(::chown((dir / "theirs.txt").c_str(), 4321, 4322), 0);
    ::chmod((dir / "theirs.txt").c_str(), 0640);
    TextFile file = TextFileReader::read(dir / "theirs.txt");
    file.buffer = "new\n";

    FileWriter::writeSynchronously(file);
    struct stat status {};
    ASSERT_EQ(::stat((dir / "theirs.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 4321u);
    EXPECT_EQ(status.st_gid, 4322u);
    EXPECT_EQ(status.st_mode & 07777, 0640u);

    // In a folder that hands its group to new files, a file of the saver's own group keeps
    // that group.
    std::filesystem::create_directory(dir / "shared");
    ASSERT_EQ(::chown((dir / "shared").c_str(), 0, 4322), 0);
    // The leading 2 is the setgid bit: files created in this folder get group 4322, and that
    // includes the writer's temporary file.
    ASSERT_EQ(::chmod((dir / "shared").c_str(), 02775), 0);
    writeBytes(dir / "shared" / "mine.txt", "old\n");
    // The file just created took the folder's group as well, so it is handed back to the saver's
    // own group before it is read.
    ASSERT_EQ(::chown((dir / "shared" / "mine.txt").c_str(), ::geteuid(), ::getegid()), 0);
    TextFile mine = TextFileReader::read(dir / "shared" / "mine.txt");
    mine.buffer = "new\n";

    FileWriter::writeSynchronously(mine);
    ASSERT_EQ(::stat((dir / "shared" / "mine.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, ::geteuid());
    // Without restoring the group, the replacement would show 4322 from the folder.
    EXPECT_EQ(status.st_gid, ::getegid());
}
