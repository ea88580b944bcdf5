/*
 * Checks opening a file as text: the refusals with their messages, the size limit, the state of a
 * newly opened file and the choice of its format. The reader measures a path first, then reads it
 * with a cap, decodes the bytes and classifies the text. The measured size may be wrong, so the
 * capped read is also tested by itself on pipes, whose length is not known beforehand.
 */
#include "core/files/TextFileReader.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "core/files/CappedRead.hpp"
#include "core/files/FileFormatRule.hpp"
#include "core/parsing/ContentClassifier.hpp"
#include "core/shared/Error.hpp"
#include "support/FileBytes.hpp"
#include "support/TempDir.hpp"

using namespace morvane;
using morvane::test::TempDir;
using morvane::test::writeBytes;
using namespace std::string_literals;

namespace {

// Returns the refusal as a value for comparison, or nullopt when the file opens.
std::optional<FileOpenError> openError(const std::filesystem::path &path)
{
    try {
        TextFileReader::read(path);
    } catch (const Failure<FileOpenError> &failure) {
        return failure.error();
    }
    return std::nullopt;
}

} // namespace

TEST(TextFileReader, RefusesWithTheFileNamedByItsLastComponent)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "notes");
    writeBytes(dir / "big.txt", std::string(TextFileReader::readingLimit + 1, 'a'));
    // Every second byte is NUL, as in UTF-16 without a mark, which the decoder refuses as not
    // text.
    writeBytes(dir / "wide.txt", "h\0i\0"s);
    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so the
    // refusal has to come before such a wait.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);

    const struct {
        // The big file is one byte over 8 * 1024 * 1024 = 8388608. Its message says 8.0 MB because
        // the size is counted in units of 1024 * 1024; units of a million would give 8.4.
        std::filesystem::path path;
        FileOpenError error;
        std::string message;
    } cases[] = {
        {dir / "nope.txt", FileOpenError::missing("nope.txt"), "Could not find nope.txt."},
        {dir / "notes", FileOpenError::notAFile("notes"), "notes is a folder, not a file."},
        {dir / "pipe", FileOpenError::notAFile("pipe"), "pipe is a folder, not a file."},
        {dir / "big.txt", FileOpenError::tooLarge("big.txt", 8388609),
         "big.txt is 8.0 MB, larger than Morvane opens."},
        {dir / "wide.txt", FileOpenError::notText("wide.txt"),
         "wide.txt is not text Morvane can read."},
        // Measured as an empty regular file, but reading it fails even for the superuser.
        {"/proc/self/mem", FileOpenError::unreadable("mem"), "Could not read mem."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const auto error = openError(c.path);
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, c.error);
        EXPECT_EQ(error->message(), c.message);
    }
}

TEST(TextFileReader, OpensAFileOfExactlyTheLimit)
{
    TempDir dir;
    // The limit is inclusive: this many bytes open, and the one byte more used in the test above
    // is refused.
    writeBytes(dir / "edge.txt", std::string(TextFileReader::readingLimit, 'a'));
    const TextFile file = TextFileReader::read(dir / "edge.txt");
    EXPECT_EQ(file.buffer.size(), 8388608u);
}

TEST(TextFileReader, BuildsAFreshUneditedFile)
{
    TempDir dir;
    writeBytes(dir / "list.txt", "one\r\ntwo\r\n");
    const TextFile first = TextFileReader::read(dir / "list.txt");
    const TextFile second = TextFileReader::read(dir / "list.txt");

    // The id belongs to the opened copy and not to the path, so two reads of one file stay
    // distinct.
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(first.url, dir / "list.txt");
    EXPECT_EQ(first.displayName, "list.txt");
    EXPECT_EQ(first.decoded.source, "one\r\ntwo\r\n");
    EXPECT_EQ(first.buffer, "one\ntwo\n");
    EXPECT_EQ(first.savedBuffer, first.buffer);
    EXPECT_FALSE(first.isEditing);
    EXPECT_FALSE(first.hasUnsavedEdits());
    EXPECT_FALSE(first.isChangedSinceRead());
    ASSERT_TRUE(first.fingerprint);
    EXPECT_EQ(first.fingerprint, FileFingerprint::read(dir / "list.txt"));
    // The size counts bytes on disk: two lines of three letters plus CR LF make 10, while the
    // buffer has 8.
    EXPECT_EQ(first.fingerprint->size, 10);
}

TEST(TextFileReader, JudgesMarkdownByTypeThenExtensionThenContent)
{
    TempDir dir;
    const std::string prose = "Some notes\nwith two lines.\n";
    // The content is JSON on purpose, so a markdown result can only come from the extension,
    // matched without regard to case.
    writeBytes(dir / "README.MD", "{\"not\": \"markdown\"}");
    writeBytes(dir / "notes.txt", prose);
    writeBytes(dir / "empty.txt", "");
    // The whole name is a dot and md, which counts as having no extension, so the content decides.
    writeBytes(dir / ".md", prose);
    writeBytes(dir / "data.txt", "{\"name\": \"x\", \"items\": [1, 2, 3]}\n");

    const auto markdownType = [](const std::filesystem::path &) {
        return std::optional<std::string>("text/markdown");
    };
    const auto otherType = [](const std::filesystem::path &) {
        return std::optional<std::string>("text/plain");
    };
    EXPECT_EQ(TextFileReader::read(dir / "README.MD").format, ContentFormat::markdown);
    EXPECT_EQ(TextFileReader::read(dir / "notes.txt", markdownType).format,
              ContentFormat::markdown);
    // A type other than markdown does not settle the format: the result is the one the classifier
    // gives for the content.
    EXPECT_EQ(TextFileReader::read(dir / "notes.txt", otherType).format,
              ContentClassifier::classify(prose, ClassificationHints{}));
    EXPECT_EQ(TextFileReader::read(dir / ".md").format,
              ContentClassifier::classify(prose, ClassificationHints{}));
    EXPECT_EQ(TextFileReader::read(dir / "empty.txt").format, ContentFormat::plainText);
    EXPECT_EQ(TextFileReader::read(dir / "data.txt").format, ContentFormat::json);
    EXPECT_TRUE(FileFormatRule::markdownExtensions().contains("multimarkdown"));
}

TEST(TextFileReader, ReadsWhatTheFileHoldsWhenItsMeasuredSizeIsWrong)
{
    // Kernel files report size 0 but have content: the size check passes and the read
    // takes everything.
    const TextFile file = TextFileReader::read("/proc/self/status");
    // The text of this kernel file begins with a Name: line, so finding it shows that the content
    // was read despite the size of 0.
    EXPECT_NE(file.buffer.find("Name:"), std::string::npos);
}

TEST(CappedRead, StopsOneBytePastTheLimitWhateverTheSourceClaims)
{
    const auto piped = [](const std::string &content, std::size_t limit, std::size_t expected) {
        // The read end is ends[0] and the write end ends[1]. The content is written before anyone
        // reads, which works because 5000 bytes fit in the pipe's buffer. The write end must be
        // closed before the read, or the reader would wait for more instead of seeing the end.
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        EXPECT_EQ(::write(ends[1], content.data(), content.size()),
                  static_cast<ssize_t>(content.size()));
        ::close(ends[1]);
        auto bytes = readCapped(ends[0], limit, expected);
        ::close(ends[0]);
        return bytes;
    };
    const std::string content(5000, 'x');
    // One byte over the limit is read, 11 for a limit of 10, so the caller can tell a source that
    // is too long from one that just fits.
    EXPECT_EQ(piped(content, 10, 0), std::string(11, 'x'));
    EXPECT_EQ(piped(content, 4999, 4999), content); // one more than the limit: noticed
    // The expected size is only a hint: 3 is far too low and the read still goes on to the end.
    EXPECT_EQ(piped(content, 5000, 3), content);    // exactly the limit: all of it
    EXPECT_EQ(piped("", 10, 100), "");
    // A failed read gives nullopt, which keeps it apart from an empty source, whose result is an
    // empty string.
    EXPECT_EQ(readCapped(-1, 10), std::nullopt);
}
