/*
 * Runs the file commands against real files in a temporary folder and compares the open file's
 * buffer with the text on disk. A test builds a Shell, writes and opens files, sets a prompt
 * callback where the command may ask, then runs the command. Results of opening, saving and
 * reloading come back through the Qt event loop, so a test waits with awaitTask or waitFor before
 * it looks. The TextFile a test holds is a copy made at opening; current text and state have to be
 * looked up again by its id.
 */
#include <chrono>
#include <fstream>
#include <thread>

#include <QTest>

#include <gtest/gtest.h>

#include "app/files/OpenFileStore.hpp"
#include "app/shell/ErrorBannerPresenter.hpp"
#include "app/shell/ShellFixture.hpp"
#include "core/files/FilePath.hpp"
#include "support/AwaitTask.hpp"

namespace morvane::test {
namespace {

// The stream is a temporary, so it is flushed and closed before the return and the text is on disk
// for the next step. An existing file is cut to the new text, which is how the tests play a change
// made by another program. Returning the path lets a call sit inside openOne.
std::filesystem::path writeFile(const std::filesystem::path &path, const std::string &text)
{
    std::ofstream(path) << text;
    return path;
}

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison and not as an exception.
std::string readFile(const std::filesystem::path &path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Waits for the open to finish, then finds the file by its canonical path, so a path through a
// symbolic link still matches. Throws when the file did not open, which ends the test at once. The
// result is a snapshot: later edits and saves do not show in it.
TextFile openOne(Shell &shell, const std::filesystem::path &path)
{
    awaitTask(shell.environment->openFiles({path}));
    auto file = shell.environment->files().file(FilePath::canonical(path));
    if (!file) {
        throw std::runtime_error("not open");
    }
    return *file;
}

// Changes the buffer in the store only; the disk keeps the old text until a save.
void edit(Shell &shell, const TextFile &file, std::string text)
{
    shell.environment->files().setBuffer(std::move(text), file.id);
}

// Turns the event loop while it polls, which is what lets a pending save or reload deliver its
// result. Returns as soon as the condition holds, or false after 10 seconds, so callers wrap it in
// ASSERT_TRUE.
bool waitFor(const std::function<bool()> &done)
{
    return QTest::qWaitFor(done, 10000);
}

TEST(FileCommands, ABatchOpenTellsEveryFailureAndSelectsWhatOpened)
{
    Shell shell;
    auto *banner = ErrorBannerPresenter::follow(*shell.environment, shell.environment.get(), "");
    const auto first = writeFile(shell.folder / "first.md", "# First\n");
    const auto third = writeFile(shell.folder / "third.txt", "third\n");
    // A folder with a file's name fails for another reason than missing.md, so the two failures
    // have messages that can be told apart.
    std::filesystem::create_directory(shell.folder / "notes.md");
    // Start in the other workspace with the panel hidden, so the checks after the batch show that
    // opening a file changed both.
    shell.settings().setWorkspaceMode(WorkspaceMode::sessions);
    shell.settings().setShowsLibraryPanel(false);

    // Successes and failures alternate and the batch ends on a failure. Two files open, and the
    // selection must land on the last one that did, third.txt at index 1, not on the last path
    // given.
    awaitTask(shell.environment->openFiles(
        {first, shell.folder / "missing.md", third, shell.folder / "notes.md"}));
    EXPECT_EQ(shell.environment->files().files().size(), 2u);
    EXPECT_EQ(shell.settings().workspaceMode(), WorkspaceMode::library);
    EXPECT_TRUE(shell.settings().showsLibraryPanel());
    ASSERT_TRUE(shell.library.currentSelection);
    EXPECT_EQ(shell.library.currentSelection->id, shell.environment->files().files()[1].id);
    // Both failures are told, in turn, though a file opened between them.
    EXPECT_EQ(banner->message(), "Could not find missing.md.");
    banner->dismiss();
    EXPECT_EQ(banner->message(), "notes.md is a folder, not a file.");
    banner->dismiss();
    EXPECT_FALSE(banner->message());
    EXPECT_FALSE(shell.environment->fileFailure());

    // A batch that opens everything takes back what an earlier batch left; opening an open
    // file again selects it without reading it.
    awaitTask(shell.environment->openFiles({shell.folder / "missing.md"}));
    EXPECT_EQ(banner->message(), "Could not find missing.md.");
    // With the file gone from disk, a read would fail with a message, so a quiet result shows that
    // the open copy was used.
    std::filesystem::remove(first);
    awaitTask(shell.environment->openFiles({first}));
    EXPECT_EQ(shell.library.currentSelection->id, shell.environment->files().files()[0].id);
    EXPECT_FALSE(shell.environment->fileFailure());
    EXPECT_FALSE(banner->message());
}

TEST(FileCommands, SavingWritesTheEditsAndSaysSo)
{
    Shell shell;
    const auto path = writeFile(shell.folder / "notes.md", "one\n");
    const auto file = openOne(shell, path);
    // Buffer and saved text are equal, so the answer comes at once and needs no wait. It also
    // leaves an entry in the announcements, which the back() in the wait below relies on.
    shell.environment->saveFile(file);
    EXPECT_EQ(shell.library.announcements.back(), "No changes to save.");

    edit(shell, file, "one\ntwo\n");
    shell.environment->saveFile(file);
    ASSERT_TRUE(waitFor([&] { return shell.library.announcements.back() == "Saved notes.md."; }));
    EXPECT_EQ(readFile(path), "one\ntwo\n");
    EXPECT_FALSE(shell.environment->files().file(file.id)->hasUnsavedEdits());
}

TEST(FileCommands, ReloadAsksBeforeThrowingEditsAway)
{
    Shell shell;
    const auto path = writeFile(shell.folder / "notes.md", "one\n");
    const auto file = openOne(shell, path);
    std::vector<std::string> asked;
    bool confirm = false;
    // The answer is captured by reference, so setting confirm later changes what the same callback
    // returns.
    shell.environment->filePrompts.confirmDiscardingChanges = [&](const TextFile &f) {
        asked.push_back("Reload " + f.displayName + " from disk?");
        return confirm;
    };
    edit(shell, file, "mine\n");
    writeFile(path, "theirs\n");
    shell.environment->reloadFile(file);
    // Nothing is expected to change, so there is no condition to wait for. The event loop turns
    // for 50 ms to give a reload that should not have started the chance to show itself.
    QTest::qWait(50);
    EXPECT_EQ(asked, std::vector<std::string>{"Reload notes.md from disk?"});
    EXPECT_EQ(shell.environment->files().file(file.id)->buffer, "mine\n");

    confirm = true;
    shell.environment->reloadFile(file);
    ASSERT_TRUE(
        waitFor([&] { return shell.environment->files().file(file.id)->buffer == "theirs\n"; }));
    EXPECT_EQ(shell.library.announcements.back(), "Reloaded notes.md.");
}

TEST(FileCommands, ChangesOnDiskReloadQuietlyOrAskWhenThereAreEdits)
{
    Shell shell;
    const auto clean = openOne(shell, writeFile(shell.folder / "clean.md", "a\n"));
    const auto edited = openOne(shell, writeFile(shell.folder / "edited.md", "b\n"));
    const auto gone = openOne(shell, writeFile(shell.folder / "gone.md", "c\n"));
    // Only this file has unsaved edits, so it is the only one of the three that may raise a
    // question.
    edit(shell, edited, "b, edited\n");
    int questions = 0;
    shell.environment->filePrompts.askAboutExternalChange = [&](const TextFile &) {
        ++questions;
        return ExternalChangeAnswer::keepMine;
    };

    // The new texts differ from the old in length too: "a\n" is 2 bytes and this one is 19. The
    // change is visible even if both writes carry the same timestamp.
    writeFile(clean.url, "a, changed on disk\n");
    writeFile(edited.url, "b, changed on disk\n");
    std::filesystem::remove(gone.url);
    shell.environment->checkOpenFilesForExternalChange();
    ASSERT_TRUE(waitFor([&] {
        return shell.environment->files().file(clean.id)->buffer == "a, changed on disk\n";
    }));
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(shell.environment->files().file(edited.id)->buffer, "b, edited\n");
    EXPECT_EQ(shell.environment->files().file(gone.id)->buffer, "c\n");
    // The whole list is searched, so it does not matter whether another file's announcement came
    // later.
    EXPECT_NE(std::find(shell.library.announcements.begin(), shell.library.announcements.end(),
                        "gone.md is no longer on disk. Your text is still here."),
              shell.library.announcements.end());

    // Kept: no further question until the disk changes again.
    shell.environment->checkOpenFilesForExternalChange();
    EXPECT_EQ(questions, 1);
}

TEST(FileCommands, TheReviewAsksInOrderAndACancelKeepsWhatWasSaved)
{
    Shell shell;
    const auto first = openOne(shell, writeFile(shell.folder / "first.md", "1\n"));
    const auto second = openOne(shell, writeFile(shell.folder / "second.md", "2\n"));
    // No file has edits, so the review proceeds although no prompt for unsaved work has been set
    // yet.
    EXPECT_EQ(shell.environment->reviewUnsavedWork(shell.environment->files().files()),
              UnsavedWorkReview::Verdict::proceed);

    edit(shell, first, "1, edited\n");
    edit(shell, second, "2, edited\n");
    std::vector<std::string> asked;
    shell.environment->filePrompts.askAboutUnsavedWork = [&](const TextFile &file) {
        asked.push_back(file.displayName);
        // The size is read after the push: it is 1 for first.md, which answers save, and 2 for
        // second.md, which answers cancel.
        return asked.size() == 1 ? UnsavedWorkReview::Answer::save
                                 : UnsavedWorkReview::Answer::cancel;
    };
    EXPECT_EQ(shell.environment->reviewUnsavedWork(shell.environment->files().files()),
              UnsavedWorkReview::Verdict::cancel);
    EXPECT_EQ(asked, (std::vector<std::string>{"first.md", "second.md"}));
    // Read without waiting, because the review has to finish its save before it returns. The
    // cancel that followed does not undo this write.
    EXPECT_EQ(readFile(first.url), "1, edited\n");
    EXPECT_FALSE(shell.environment->files().file(first.id)->hasUnsavedEdits());
    EXPECT_EQ(readFile(second.url), "2\n");

    // Nobody to ask: unsaved work is never thrown away.
    shell.environment->filePrompts.askAboutUnsavedWork = nullptr;
    // second.md still has its edits from above, so there is something to ask about.
    EXPECT_EQ(shell.environment->reviewUnsavedWork(shell.environment->files().files()),
              UnsavedWorkReview::Verdict::cancel);
}

TEST(FileCommands, ASaveOfAFileChangedOnDiskAsksBeforeWritingAnything)
{
    Shell shell;
    const auto path = writeFile(shell.folder / "notes.md", "one\n");
    const auto file = openOne(shell, path);
    // The script of answers: question n takes entry n, counted from zero. Each step must add its
    // answer before the command that asks, since the index is not checked.
    std::vector<ExternalChangeAnswer> answers;
    std::vector<std::string> askedWith;
    int questions = 0;
    shell.environment->filePrompts.askAboutExternalChange = [&](const TextFile &asked) {
        askedWith.push_back(asked.buffer);
        return answers[static_cast<std::size_t>(questions++)];
    };
    // Looks the file up on each call, because the copy held here still has the text from opening.
    const auto unsaved = [&] { return shell.environment->files().file(file.id)->buffer; };

    // Claude Code writes the file while the window stays in front: no activation, no check.
    edit(shell, file, "one\nmine\n");
    writeFile(path, "theirs, longer\n");
    answers = {ExternalChangeAnswer::cancel};
    shell.environment->saveFile(file);
    ASSERT_TRUE(waitFor([&] { return questions == 1; }));
    EXPECT_EQ(askedWith, std::vector<std::string>{"one\nmine\n"}); // the edits, unsaved
    EXPECT_EQ(shell.library.announcements.back(),
              "Did not save notes.md: it changed on disk since it was opened.");
    // Cancel leaves both sides as they were: the disk keeps the outside text and the buffer keeps
    // the edits.
    EXPECT_EQ(readFile(path), "theirs, longer\n");
    EXPECT_EQ(unsaved(), "one\nmine\n");

    // Take theirs: the edits give way to what is on disk.
    answers.push_back(ExternalChangeAnswer::reloadFromDisk);
    shell.environment->saveFile(file);
    ASSERT_TRUE(waitFor([&] { return unsaved() == "theirs, longer\n"; }));
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(readFile(path), "theirs, longer\n");

    // Keep mine: asked once, then the edits are written over the outside change.
    edit(shell, file, "mine again\n");
    // A new outside write is needed here, because the reload above took in the previous one and a
    // save would have nothing to ask about.
    writeFile(path, "theirs again\n");
    answers.push_back(ExternalChangeAnswer::keepMine);
    shell.environment->saveFile(file);
    // No earlier step of this test announced a save, so an old entry cannot satisfy this wait.
    ASSERT_TRUE(waitFor([&] { return shell.library.announcements.back() == "Saved notes.md."; }));
    EXPECT_EQ(questions, 3);
    EXPECT_EQ(readFile(path), "mine again\n");

    // The review before quitting asks the same way before its save writes anything.
    edit(shell, file, "last words\n");
    writeFile(path, "theirs at quit\n");
    shell.environment->filePrompts.askAboutUnsavedWork = [](const TextFile &) {
        return UnsavedWorkReview::Answer::save;
    };
    // Two prompts run in turn: the first says save, then the question about the disk says cancel,
    // and that cancel becomes the verdict of the whole review.
    answers.push_back(ExternalChangeAnswer::cancel);
    EXPECT_EQ(shell.environment->reviewUnsavedWork(shell.environment->files().files()),
              UnsavedWorkReview::Verdict::cancel);
    EXPECT_EQ(readFile(path), "theirs at quit\n");
    answers.push_back(ExternalChangeAnswer::keepMine);
    EXPECT_EQ(shell.environment->reviewUnsavedWork(shell.environment->files().files()),
              UnsavedWorkReview::Verdict::proceed);
    // One question for each of the three saves and one for each of the two reviews.
    EXPECT_EQ(questions, 5);
    EXPECT_EQ(readFile(path), "last words\n");
}

TEST(FileCommands, TheProgramsOwnSaveIsNotTakenForAnOutsideChange)
{
    Shell shell;
    const auto path = writeFile(shell.folder / "notes.md", "one\n");
    const auto file = openOne(shell, path);
    int questions = 0;
    shell.environment->filePrompts.askAboutExternalChange = [&](const TextFile &) {
        ++questions;
        return ExternalChangeAnswer::cancel;
    };
    edit(shell, file, "one\nmine\n");
    shell.environment->saveFile(file);
    // The window comes to the front after the write reached the disk and before the save is
    // recorded (its result waits for the event loop, which does not turn here).
    for (int tries = 0; readFile(path) != "one\nmine\n" && tries < 1000; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(readFile(path), "one\nmine\n");
    shell.environment->checkOpenFilesForExternalChange();
    const auto &said = shell.library.announcements;
    ASSERT_TRUE(waitFor([&] { return !said.empty() && said.back() == "Saved notes.md."; }));
    // Checked once more after the save is recorded; the count must stay at zero across both
    // checks.
    shell.environment->checkOpenFilesForExternalChange();
    EXPECT_EQ(questions, 0);
    EXPECT_FALSE(shell.environment->files().file(file.id)->hasUnsavedEdits());
}

} // namespace
} // namespace morvane::test
