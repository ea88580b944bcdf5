/*
 * Checks when the live preview follows the editor: at once for a new file, after a pause for
 * edits, and not at all for an edit whose file was left or closed. The presenter starts and
 * cancels its pause through two callbacks, which Preview answers with a flag instead of a real
 * timer. Time passes only when elapse() is called, and every text the presenter signals ends up in
 * shown.
 */
#include "app/editor/LivePreviewPresenter.hpp"

#include <vector>

#include <gtest/gtest.h>

namespace morvane {
namespace {

// A pause timer worked by hand: the test decides when the pause is over.
struct Preview {
    // Stands for the timer: starting sets it, cancelling or elapsing clears it.
    bool running = false;
    int starts = 0;
    std::vector<std::string> shown;
    // Declared after the fields its callbacks write, so that those exist before the presenter does
    // and outlive it.
    LivePreviewPresenter presenter{[this](int ms) {
                                       EXPECT_EQ(ms, 150);
                                       running = true;
                                       ++starts;
                                   },
                                   [this] { running = false; }};

    Preview()
    {
        QObject::connect(&presenter, &LivePreviewPresenter::previewChanged,
                         [this](const std::string &text) { shown.push_back(text); });
    }
    void elapse()
    {
        // Cleared before the call, as a one-shot timer would be, so that a pause started from
        // inside pauseElapsed() is not lost.
        if (running) {
            running = false;
            presenter.pauseElapsed();
        }
    }
};

TEST(LivePreviewPresenter, TypingRefreshesOnlyAfterThePause)
{
    Preview p;
    const Uuid file = Uuid::generate();
    p.presenter.show(file, "# A");
    ASSERT_EQ(p.shown, std::vector<std::string>{"# A"}); // a new file shows at once
    p.presenter.show(file, "# Ab");
    p.presenter.show(file, "# Abc");
    EXPECT_EQ(p.shown.size(), 1u);
    EXPECT_EQ(p.starts, 2); // every keystroke restarts the pause
    p.elapse();
    EXPECT_EQ(p.shown.back(), "# Abc");
    EXPECT_EQ(p.presenter.previewBuffer(), "# Abc");
    p.presenter.show(file, "# Abc"); // unchanged buffer: nothing to wait for
    EXPECT_EQ(p.starts, 2);
}

TEST(LivePreviewPresenter, SwitchingFilesShowsAtOnceAndClosingDropsThePending)
{
    Preview p;
    const Uuid first = Uuid::generate();
    p.presenter.show(first, "one");
    p.presenter.show(first, "one more");
    p.presenter.show(Uuid::generate(), "two");
    EXPECT_EQ(p.shown.back(), "two");
    EXPECT_FALSE(p.running);
    // Called directly, past the running check in elapse(), to act as a tick that was already on
    // its way when the pause was cancelled.
    p.presenter.pauseElapsed(); // a late tick of the old pause changes nothing
    EXPECT_EQ(p.shown.back(), "two");

    // Going back to the first file is a switch again, so "one" shows at once. Only "one!" is left
    // pending, and close() drops it.
    p.presenter.show(first, "one");
    p.presenter.show(first, "one!");
    p.presenter.close();
    EXPECT_FALSE(p.running);
    p.presenter.pauseElapsed();
    EXPECT_EQ(p.shown.back(), "one");
}

TEST(LivePreviewPresenter, OnlyRenderedFormatsGetAPreview)
{
    EXPECT_TRUE(LivePreviewPresenter::hasPreview(ContentFormat::markdown));
    EXPECT_FALSE(LivePreviewPresenter::hasPreview(ContentFormat::plainText));
    EXPECT_FALSE(LivePreviewPresenter::hasPreview(ContentFormat::sourceCode));
}

} // namespace
} // namespace morvane
