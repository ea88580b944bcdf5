// The capture prompt (a plain offer, a sensitive one, one with every note) and the answer
// button's popover, in a light and a dark theme, written as PNG files to
// $MORVANE_SCREENSHOTS when it is set (`make screenshots`).

#include <QDir>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "app/clipboard/PendingCaptureController.hpp"
#include "app/shell/ShellFixture.hpp"
#include "app/support/LibraryFixture.hpp"
#include "platform/settings/BundledFonts.hpp"
#include "ui/prompt/CapturePromptHost.hpp"
#include "ui/prompt/FittingHeight.hpp"
#include "ui/shared/ThemeApplier.hpp"
#include "ui/shell/AnswerRailButton.hpp"
#include "ui/shell/AnswerRailPopover.hpp"
#include "ui/support/UiApplication.hpp"

namespace morvane::prompt_screenshots_test {
namespace {

// Both tests walk this table. The name ends each picture's file name, so the light and the dark
// run do not overwrite each other.
const struct {
    const char *name;
    MorvanePalette palette;
} themes[] = {
    {"light", MorvanePalette::light()},
    {"dark", MorvanePalette::dark()},
};

// An empty result means that no pictures are wanted. The variable is read again on each call, so
// nothing has to be set up before the first save.
QString screenshotFolder()
{
    const QString folder = qEnvironmentVariable("MORVANE_SCREENSHOTS");
    if (!folder.isEmpty()) {
        // mkpath makes missing parent folders too and succeeds when the folder is already there,
        // so calling it for each picture does no harm.
        QDir().mkpath(folder);
    }
    return folder;
}

// `widget` on the window colour of the theme, with a margin round it.
QImage onCanvas(QWidget &widget, const MorvanePalette &palette)
{
    const QImage picture = widget.grab().toImage();
    // The extra 48 is twice the 24 at which the picture is drawn, leaving the same margin on all
    // four sides: at a pixel ratio of 1, a window 340 wide gives a canvas 388 wide.
    QImage canvas(picture.size() + QSize(48, 48), QImage::Format_ARGB32);
    // The fill has to come before the picture, because the prompt's window is translucent and what
    // it leaves unpainted shows this colour.
    canvas.fill(QColor::fromRgbF(palette.canvas.red, palette.canvas.green, palette.canvas.blue));
    QPainter painter(&canvas);
    painter.drawImage(24, 24, picture);
    return canvas;
}

// The null check runs with or without a folder, the write only with one. ASSERT_FALSE returns from
// this helper alone, so after a failure the calling test carries on with its next picture.
void save(const QImage &image, const QString &name)
{
    ASSERT_FALSE(image.isNull());
    const QString folder = screenshotFolder();
    if (!folder.isEmpty()) {
        EXPECT_TRUE(image.save(QDir(folder).filePath(name)));
    }
}

} // namespace

// Each theme goes through the same table of offers, so a name from the table and a theme name make
// one file, such as prompt-notes-dark.png. A row only says how to fill a controller; the window
// round it is built the same way for each of them.
TEST(Screenshots, CapturePromptInALightAndADarkTheme)
{
    test::uiApplication();
    BundledFonts::registerAll();
    for (const auto &theme : themes) {
        // The application takes the theme before this round's windows are built, and each window's
        // environment is then given the same palette.
        ThemeApplier::applyToApplication(theme.palette);
        const struct {
            const char *name;
            std::function<void(PendingCaptureController &)> offer;
        } pictures[] = {
            {"prompt",
             [](PendingCaptureController &controller) {
                 auto capture = test::captureOf(
                     "git rebase --onto main feature/search-index\n"
                     "Successfully rebased and updated refs/heads/feature/search-index.",
                     0, "org.gnome.Terminal");
                 capture.sourceApplicationName = "Terminal";
                 controller.offer(capture, capture.capturedAt);
             }},
            {"prompt-sensitive",
             [](PendingCaptureController &controller) {
                 auto capture = test::captureOf("export OPENAI_API_KEY=sk-proj-"
                                                "Xq7c0Nd3mZL2v9fT4bQwR8yHj1KpA6sE");
                 controller.offer(capture, capture.capturedAt);
             }},
            {"prompt-notes",
             [](PendingCaptureController &controller) {
                 // An offer still pending when a newer one arrives is counted as skipped, so
                 // earlier offers must go in first for the card to carry that counter. Only the
                 // last capture is the one pictured.
                 auto first = test::captureOf("An earlier copy");
                 controller.offer(first, first.capturedAt);
                 controller.offer(first, first.capturedAt);
                 auto capture = test::captureOf(
                     "## Deploy checklist\n\n1. Set DATABASE_PASSWORD=hunter2-correct-horse\n"
                     "2. Run the migrations\n3. Restart the workers",
                     0, std::nullopt);
                 capture.sourceApplicationName = std::nullopt;
                 capture.cameFromClaudeCode = true;
                 capture.completedFromResponseFile = true;
                 controller.offer(capture, capture.capturedAt);
             }},
        };
        for (const auto &picture : pictures) {
            // A new controller for each picture keeps a pending offer or a skipped count from
            // reaching the next one. Its clock stands still, so the time spent waiting for the
            // window does not move the countdown. It is declared before the window and therefore
            // outlives the host that refers to it.
            PendingCaptureController controller(
                PendingCaptureLifetime::seconds(8), TerminalCleanupOptions{}, nullptr,
                [] { return dateFromReferenceSecondsUnchecked(700'000'002.0); });
            QWidget window;
            // The window owns the environment, which has its palette before the host is built.
            auto *environment = new ViewEnvironment(&window);
            environment->setPalette(theme.palette);
            window.setAttribute(Qt::WA_TranslucentBackground);
            auto *layout = new QVBoxLayout(&window);
            // Without margins the host gets the full 340 of the window, the width its height is
            // measured for below.
            layout->setContentsMargins(0, 0, 0, 0);
            auto *host = new CapturePromptHost(controller, &window);
            layout->addWidget(host);
            // The host has to exist first, as it follows the controller's offers. The height is
            // measured only after the offer, since a host with nothing pending has a height of 0.
            picture.offer(controller);
            controller.tick();
            window.resize(340, fittingHeight(*host, 340));
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            // Exposure only says that the window is on screen; the event loop gets another 50 ms
            // for layout and painting still queued.
            QTest::qWait(50);
            save(onCanvas(window, theme.palette),
                 QString("%1-%2.png").arg(picture.name, theme.name));
        }
    }
}

// Each theme is pictured without and with problems, and each round saves the button and its
// popover separately, for example answer-popover-warnings-dark.png.
TEST(Screenshots, AnswerPopoverInALightAndADarkTheme)
{
    test::uiApplication();
    BundledFonts::registerAll();
    for (const auto &theme : themes) {
        ThemeApplier::applyToApplication(theme.palette);
        for (const bool problems : {false, true}) {
            test::Shell shell;
            // The one flag turns several conditions together: with problems the transcript is not
            // watched, its projects folder is not created and the hot key is reported as
            // unavailable.
            shell.settings().setWatchesClaudeTranscript(!problems);
            if (!problems) {
                std::filesystem::create_directories(
                    shell.folder / "home" / shell.settings().claudeDirectoryName() / "projects");
            }
            shell.environment->setTranscriptHotKeyUnavailable(problems);
            shell.environment->setHasUnseenClaudeAnswer(true);
            QWidget window;
            auto *environment = new ViewEnvironment(&window);
            environment->setPalette(theme.palette);
            window.setAutoFillBackground(true);
            window.resize(60, 60);
            // The last argument stands in for the timer: it ignores the delay and runs the step at
            // once. Hovering therefore opens the popover before setHovering returns, and the check
            // after it needs no wait.
            auto *button = new ClaudeCaptureRailButton(
                *shell.environment, &window,
                [](std::chrono::milliseconds, std::function<void()> step) { step(); });
            button->move(16, 16);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            button->presenter().setHovering(true);
            ASSERT_NE(button->popover(), nullptr);
            QTest::qWait(400);
            const QString suffix = problems ? "-warnings" : "";
            save(onCanvas(window, theme.palette),
                 QString("answer-button%1-%2.png").arg(suffix, theme.name));
            save(onCanvas(*button->popover(), theme.palette),
                 QString("answer-popover%1-%2.png").arg(suffix, theme.name));
            // The popover is closed while its button and window still exist; both go at the end of
            // this round.
            button->popover()->close();
        }
    }
}

} // namespace morvane::prompt_screenshots_test
