/*
 * Checks how an open text file tracks edits, how a path on disk is fingerprinted, and which files
 * are picked for review, selected or shown rendered. The files under test are built in memory by
 * fileWith, in a state without unsaved edits, and the tests then change the buffers by hand to
 * imitate typing and saving. The fingerprint tests write real files into a temporary directory, so
 * they depend on what the file system stores.
 */
#include "core/files/TextFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "core/files/FileDocumentRule.hpp"
#include "core/files/LibrarySelection.hpp"
#include "core/files/TextFileReader.hpp"
#include "core/files/UnsavedWorkReview.hpp"
#include "core/shared/DateRange.hpp"
#include "support/FileBytes.hpp"
#include "support/TempDir.hpp"

using namespace morvane;

namespace {

// Both buffers come from the same decoded text, so a new file starts with nothing to save; decoded
// stays behind as the record of what was read.
TextFile fileWith(std::string text, ContentFormat format = ContentFormat::plainText)
{
    TextFile file;
    file.id = Uuid::generate();
    file.decoded = FileTextCodec::decode(text);
    file.buffer = file.decoded.buffer;
    file.savedBuffer = file.decoded.buffer;
    file.format = format;
    return file;
}

} // namespace

TEST(TextFile, TracksUnsavedEditsAndChangesSinceReadApart)
{
    TextFile file = fileWith("abc");
    file.buffer += "d";
    EXPECT_TRUE(file.hasUnsavedEdits());
    // Taking the letter back makes the buffers equal again, so the answer comes from comparing
    // text and not from a flag set by typing.
    file.buffer.pop_back();
    EXPECT_FALSE(file.hasUnsavedEdits());
    EXPECT_FALSE(file.isChangedSinceRead());

    // After a save of an edit: saved, but no longer what was read.
    file.buffer = "abcd";
    file.savedBuffer = file.buffer;
    EXPECT_FALSE(file.hasUnsavedEdits());
    EXPECT_TRUE(file.isChangedSinceRead());

    TextFile editing = file;
    editing.isEditing = true;
    EXPECT_NE(editing, file);
}

TEST(FileFingerprint, AbsentForAMissingPathAndUnequalWhenOneSideLacksAField)
{
    test::TempDir dir;
    EXPECT_EQ(FileFingerprint::read(dir / "missing"), std::nullopt);
    test::writeBytes(dir / "f", "12345");
    const auto read = FileFingerprint::read(dir / "f");
    ASSERT_TRUE(read && read->modifiedAt && read->inode);
    EXPECT_EQ(read->size, 5);

    // An empty optional does not equal a filled one, so a missing field counts as a difference
    // even while the size agrees.
    FileFingerprint noInode = *read;
    noInode.inode.reset();
    EXPECT_NE(noInode, *read);
    FileFingerprint noDate = *read;
    noDate.modifiedAt.reset();
    EXPECT_NE(noDate, *read);
}

TEST(FileFingerprint, LeavesOutAModificationTimeADateCannotHold)
{
    test::TempDir dir;
    test::writeBytes(dir / "f", "12345");
    const auto stamp = [&](std::int64_t seconds) {
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        return ::utimensat(AT_FDCWD, (dir / "f").c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
    };
    // 2001-01-01 reads back as itself.
    ASSERT_TRUE(stamp(978'307'200));
    auto read = FileFingerprint::read(dir / "f");
    ASSERT_TRUE(read && read->modifiedAt);
    EXPECT_EQ(*read->modifiedAt, *dateFromWholeSeconds1970(std::chrono::seconds(978'307'200),
                                                           std::chrono::nanoseconds(0)));
    // 2300-01-01 lies past the last date nanoseconds since 1970 hold in 64 bits: it used to
    // wrap round to 1716.
    ASSERT_TRUE(stamp(10'413'792'000));
    // 10,413,792,000 seconds are about 1.04e19 nanoseconds, above the signed 64-bit limit of about
    // 9.22e18. Just the date is dropped; the size is still read.
    read = FileFingerprint::read(dir / "f");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->modifiedAt, std::nullopt);
    EXPECT_EQ(read->size, 5);
}

TEST(UnsavedWorkReview, KeepsOnlyEditedFilesInOrder)
{
    TextFile a = fileWith("a");
    TextFile b = fileWith("b");
    TextFile c = fileWith("c");
    EXPECT_TRUE(UnsavedWorkReview::filesNeedingReview({a, b, c}).empty());
    // The third file is edited before the first, yet the first leads the result: the order follows
    // the list passed in.
    c.buffer = "c!";
    a.buffer = "a!";
    EXPECT_EQ(UnsavedWorkReview::filesNeedingReview({a, b, c}), (std::vector<TextFile>{a, c}));
}

TEST(LibrarySelectionRule, PutsFilesBeforeClips)
{
    const Uuid x = Uuid::generate();
    const Uuid y = Uuid::generate();
    EXPECT_TRUE(LibrarySelectionRule::combined({}, {}).empty());
    EXPECT_EQ(LibrarySelectionRule::combined({x}, {}),
              std::vector<LibrarySelection>{LibrarySelection::file(x)});
    // The same id stands in both lists and yields two entries, since being a file or a clip is
    // part of a selection's identity.
    EXPECT_EQ(LibrarySelectionRule::combined({y, x}, {x}),
              (std::vector<LibrarySelection>{LibrarySelection::file(y), LibrarySelection::file(x),
                                             LibrarySelection::clip(x)}));
    EXPECT_NE(LibrarySelection::file(x), LibrarySelection::clip(x));
    EXPECT_NE(std::hash<LibrarySelection>{}(LibrarySelection::file(x)),
              std::hash<LibrarySelection>{}(LibrarySelection::clip(x)));
    EXPECT_TRUE(LibrarySelection::clip(x).isClip());
    EXPECT_FALSE(LibrarySelection::clip(x).isFile());
}

TEST(FileDocumentRule, RendersOnlyMarkdownAndClaudeResponses)
{
    for (const auto format : allCases<ContentFormat>()) {
        // A format added later is expected to open as text until it is named here.
        const bool rendered =
            format == ContentFormat::markdown || format == ContentFormat::claudeResponse;
        EXPECT_EQ(FileDocumentRule::opensRendered(format), rendered) << rawValue(format);
        EXPECT_EQ(FileDocumentRule::defaultDisplayMode(fileWith("x", format)),
                  rendered ? DisplayMode::document : DisplayMode::text);
    }
}
