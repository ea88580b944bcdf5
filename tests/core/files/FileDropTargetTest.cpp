/*
 * Checks how dropped items are sorted into those that open and those that do not, and the words
 * given for each outcome. One item is judged by isOpenable, a list is filtered by openable, state
 * turns the counts into a verdict with a title and an optional detail, and rejection words the
 * message when nothing opens. The items are plain values built in memory, so nothing is written to
 * disk.
 */
#include "core/files/FileDropTarget.hpp"

#include <gtest/gtest.h>

namespace morvane {
namespace {

using FileDropTarget::State;

DroppedURL file(const char *path)
{
    return {path, false};
}

DroppedURL folder(const char *path)
{
    return {path, true};
}

TEST(FileDropTarget, OpensTextNamesAndNamesWithoutExtension)
{
    // Case does not matter (NOTES.MD opens), and .gitignore and .env open like names without an
    // extension. The last row has a false folder flag, yet its trailing slash is enough to refuse
    // it.
    const struct {
        DroppedURL url;
        bool openable;
    } cases[] = {
        {file("/home/u/notes.md"), true},        {file("/home/u/NOTES.MD"), true},
        {file("/home/u/README"), true},          {file("/home/u/Makefile"), true},
        {file("/home/u/.gitignore"), true},      {file("/home/u/.env"), true},
        {file("/home/u/archive.tar.gz"), false}, {file("/home/u/data.xlsx"), false},
        {file("/home/u/photo.png"), false},      {folder("/home/u/project"), false},
        {file("/home/u/project.md/"), false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FileDropTarget::isOpenable(c.url), c.openable) << c.url.path;
    }
    EXPECT_EQ(FileDropTarget::openableExtensions().size(), 48U);
    // The refused item sits in the middle, so the result shows that the others keep their order.
    const std::vector<DroppedURL> urls{file("/a.md"), file("/c.png"), file("/b.txt")};
    EXPECT_EQ(FileDropTarget::openable(urls),
              (std::vector<DroppedURL>{file("/a.md"), file("/b.txt")}));
}

TEST(FileDropTarget, VerdictTitlesAndDetails)
{
    // The counts pick the verdict: with a.md, c.png and a folder, 1 opens and 2 are skipped,
    // giving partial(1, 2). The rows also cover singular and plural wording, and a lone folder
    // gets a different title from several refused files.
    const struct {
        std::vector<DroppedURL> urls;
        State state;
        std::string title;
        std::optional<std::string> detail;
    } cases[] = {
        {{}, State::inactive(), "", std::nullopt},
        {{file("/notes.md")}, State::accepting(1), "Open this file", std::nullopt},
        {{file("/a.md"), file("/b.txt")}, State::accepting(2), "Open 2 files", std::nullopt},
        {{file("/a.md"), file("/b.txt"), file("/c.png")},
         State::partial(2, 1),
         "Open 2 files",
         "1 item will be skipped"},
        {{file("/a.md"), file("/c.png"), folder("/d")},
         State::partial(1, 2),
         "Open 1 file",
         "2 items will be skipped"},
        {{folder("/home/u/src")},
         State::rejecting("Morvane opens text files"),
         "Morvane opens text files",
         std::nullopt},
        {{file("/photo.png"), file("/clip.mov")},
         State::rejecting("None of these are text files"),
         "None of these are text files",
         std::nullopt},
    };
    for (const auto &c : cases) {
        const State verdict = FileDropTarget::state(c.urls);
        EXPECT_EQ(verdict, c.state) << c.title;
        EXPECT_EQ(verdict.title(), c.title);
        EXPECT_EQ(verdict.detail(), c.detail);
    }
    EXPECT_TRUE(State::partial(1, 1).opensSomething());
    EXPECT_FALSE(State::rejecting("x").opensSomething());
}

TEST(FileDropTarget, RejectionMessagesNameTheItem)
{
    EXPECT_EQ(FileDropTarget::rejection({}), "Morvane could not read that.");
    EXPECT_EQ(FileDropTarget::rejection({file("/photo.png"), file("/clip.mov")}),
              "None of those 2 items are text files.");
    EXPECT_EQ(FileDropTarget::rejection({folder("/home/u/src")}),
              "Morvane opens files, not folders — \u201csrc\u201d is a folder.");
    // The flag says file here; the trailing slash alone brings the folder wording, and the name is
    // still src rather than empty.
    EXPECT_EQ(FileDropTarget::rejection({file("/home/u/src/")}),
              "Morvane opens files, not folders — \u201csrc\u201d is a folder.");
    EXPECT_EQ(FileDropTarget::rejection({file("/home/u/data.xlsx")}),
              "Morvane opens text files — \u201cdata.xlsx\u201d is not one.");
}

} // namespace
} // namespace morvane
