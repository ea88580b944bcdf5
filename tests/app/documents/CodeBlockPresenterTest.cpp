/*
 * Checks how a fenced code block gets its label, its line colours and its temporary "Copied" mark.
 * A hand-run schedule takes the place of a timer: the presenter queues a delayed step on a copy,
 * and the test runs that step when it wants the time to be over. The clipboard is likewise a
 * callback that records what it is given.
 */
#include "app/documents/CodeBlockPresenter.hpp"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "core/settings/MorvanePalette.hpp"

namespace morvane {
namespace {

// Steps scheduled by the presenter, run when the test says the time has passed.
struct ManualSchedule {
    std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> steps;

    CodeBlockPresenter::Schedule function()
    {
        // The returned function keeps a pointer to this schedule, so the schedule must outlive the
        // presenter that calls it. The tests declare it first for that reason.
        return [this](std::chrono::milliseconds delay, std::function<void()> step) {
            steps.emplace_back(delay, std::move(step));
        };
    }
    // Steps stay in the list after running, so an index keeps naming the same press. at() throws
    // if no such step was queued.
    void run(std::size_t index) { steps.at(index).second(); }
};

DocumentCodeBlock code(std::optional<std::string> info, std::string text)
{
    return DocumentCodeBlock{std::move(info), std::move(text)};
}

TEST(CodeBlockPresenter, LabelIsTheFencesFirstWordOrText)
{
    // A missing, empty or blank info string falls back to "text". Otherwise the first word counts,
    // in lower case and without leading spaces.
    const std::pair<std::optional<std::string>, QString> cases[] = {
        {std::nullopt, "text"},     {"", "text"},       {"   ", "text"},
        {"Python extra", "python"}, {"  Rust", "rust"},
    };
    for (const auto &[info, label] : cases) {
        EXPECT_EQ(CodeBlockPresenter(code(info, "x"), {}).languageLabel(), label);
    }
}

TEST(CodeBlockPresenter, DiffLinesTakeThePositiveNegativeAndCommandColours)
{
    const MorvanePalette palette = MorvanePalette::light();
    // The first line also starts with a minus, so the file header has to be recognised before the
    // removed line.
    CodeBlockPresenter presenter(code("diff", "--- a\n+added\n-removed\n same"), {});
    std::vector<SrgbColor> colours;
    for (const auto &span : presenter.spans()) {
        colours.push_back(CodeBlockPresenter::color(span.token, palette));
    }
    ASSERT_EQ(colours.size(), 4u);
    EXPECT_EQ(colours[0], palette.command);
    EXPECT_EQ(colours[1], palette.positive);
    EXPECT_EQ(colours[2], palette.negative);
    EXPECT_EQ(colours[3], palette.textPrimary);

    CodeBlockPresenter plain(code(std::nullopt, "let x = 1"), {});
    ASSERT_EQ(plain.spans().size(), 1u);
    EXPECT_EQ(plain.spans()[0].token, CodeToken::plain);
}

TEST(CodeBlockPresenter, CopyHandsOverTheExactCodeAndMarksItCopiedForTheFullTime)
{
    ManualSchedule schedule;
    std::vector<std::string> copied;
    // Leading spaces, a tab, trailing blanks and the last newline are here so that trimming of any
    // kind would show.
    const std::string text = "  indented\n\ttabbed  \n";
    CodeBlockPresenter presenter(
        code("sh", text), [&](const std::string &code) { copied.push_back(code); }, nullptr,
        schedule.function());
    EXPECT_EQ(presenter.copyText(), "Copy");
    EXPECT_EQ(presenter.copySymbol(), "doc.on.doc");

    presenter.copy();
    ASSERT_EQ(copied, std::vector<std::string>{text});
    EXPECT_TRUE(presenter.isCopied());
    EXPECT_EQ(presenter.copyText(), "Copied");
    EXPECT_EQ(presenter.copySymbol(), "checkmark");
    ASSERT_EQ(schedule.steps.size(), 1u);
    EXPECT_EQ(schedule.steps[0].first, std::chrono::milliseconds(1600));

    // A second press while the mark shows: the first press's time running out does not end
    // the mark; the second's does.
    presenter.copy();
    EXPECT_EQ(copied.size(), 2u);
    schedule.run(0);
    EXPECT_TRUE(presenter.isCopied());
    // The spy starts after both presses, so the one change it counts is the mark going away.
    QSignalSpy changes(&presenter, &CodeBlockPresenter::copiedChanged);
    schedule.run(1);
    EXPECT_FALSE(presenter.isCopied());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(presenter.copyText(), "Copy");
}

} // namespace
} // namespace morvane
