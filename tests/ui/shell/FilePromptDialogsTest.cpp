#include "ui/shell/FilePromptDialogs.hpp"

#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "support/OpenedFile.hpp"
#include "ui/support/UiApplication.hpp"

namespace morvane {
namespace {

// Answers the next question once it is shown: `answer` acts on the message box.
void whenAsked(std::function<void(QMessageBox &)> answer)
{
    QTimer::singleShot(0, [answer = std::move(answer)] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        answer(*box);
    });
}

std::function<void(QMessageBox &)> press(const QString &title)
{
    return [title](QMessageBox &box) {
        for (auto *button : box.buttons()) {
            if (button->text() == title) {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << title.toStdString();
        box.reject();
    };
}

void escape(QMessageBox &box)
{
    QTest::keyClick(&box, Qt::Key_Escape);
    if (box.isVisible()) {
        ADD_FAILURE() << "Escape left the question open";
        box.done(QDialog::Rejected);
    }
}

// Asks the question once for each reply and expects the answer beside it.
template <typename Answer>
void expectAnswers(
    const std::function<Answer(const TextFile &)> &ask, const TextFile &file,
    const std::vector<std::pair<std::function<void(QMessageBox &)>, Answer>> &replies)
{
    for (const auto &[reply, expected] : replies) {
        whenAsked(reply);
        EXPECT_EQ(ask(file), expected);
    }
}

// Escape is the desktop's way out of a question: it cancels, and never saves, discards or
// reloads. Each button gives its own answer.
TEST(FilePromptDialogs, EscapeCancelsEveryQuestionAndEachButtonGivesItsAnswer)
{
    test::uiApplication();
    QWidget window;
    const FilePrompts prompts = filePromptDialogs(&window);
    const TextFile file = test::openedFile("/home/me/plan.md", "# Plan\n");

    using Answer = UnsavedWorkReview::Answer;
    expectAnswers<Answer>(prompts.askAboutUnsavedWork, file,
                          {{escape, Answer::cancel},
                           {press("Save"), Answer::save},
                           {press("Cancel"), Answer::cancel},
                           {press("Don't Save"), Answer::discard}});
    expectAnswers<ExternalChangeAnswer>(
        prompts.askAboutExternalChange, file,
        {{escape, ExternalChangeAnswer::cancel},
         {press("Keep My Changes"), ExternalChangeAnswer::keepMine},
         {press("Reload From Disk"), ExternalChangeAnswer::reloadFromDisk},
         {press("Cancel"), ExternalChangeAnswer::cancel}});
    expectAnswers<bool>(
        prompts.confirmDiscardingChanges, file,
        {{escape, false}, {press("Reload From Disk"), true}, {press("Cancel"), false}});
}

} // namespace
} // namespace morvane
