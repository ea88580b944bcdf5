#include "app/clipboard/ClipboardPasteController.hpp"

#include <deque>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include "app/support/FakeWorkspace.hpp"
#include "app/support/TestSettings.hpp"
#include "platform/clipboard/SourceApplicationDetector.hpp"
#include "platform/clipboard/SystemPasteboard.hpp"

using namespace morvane;

namespace {

QClipboard *clipboard()
{
    return QGuiApplication::clipboard();
}

const auto editor = test::application(11, "org.gnome.TextEditor", "Text Editor");
const auto terminal = test::application(12, "org.gnome.Terminal", "Terminal");

ClipboardItem clip(std::string text, bool sensitive = false)
{
    ClipboardItem item;
    item.rawText = std::move(text);
    item.normalizedText = "normalised";
    item.isSensitive = sensitive;
    return item;
}

// A paste whose delayed steps the test runs one at a time.
struct Paste {
    Paste()
        : pasteboard(clipboard()), detector(workspace, std::string("morvane"), std::nullopt),
          controller(
              pasteboard, detector, workspace, settings.store(), nullptr,
              [this](std::chrono::milliseconds delay, std::function<void()> step) {
                  delays.push_back(delay);
                  steps.push_back(std::move(step));
              },
              [this] { ++hides; })
    {
        settings.store().setAutomaticPasteEnabled(true);
        controller.onPasteboardWrite = [this](std::int64_t count) { writes.push_back(count); };
    }

    std::optional<PasteOutcome> paste(const ClipboardItem &item)
    {
        std::optional<PasteOutcome> outcome;
        controller.paste(item, [&outcome](const PasteOutcome &o) { outcome = o; });
        while (!outcome && !steps.empty()) {
            auto step = std::move(steps.front());
            steps.pop_front();
            step();
        }
        return outcome;
    }

    test::TestSettings settings;
    test::FakeWorkspace workspace;
    SystemPasteboard pasteboard;
    SourceApplicationDetector detector;
    ClipboardPasteController controller;
    std::deque<std::function<void()>> steps;
    std::vector<std::chrono::milliseconds> delays;
    std::vector<std::int64_t> writes;
    int hides = 0;
};

std::string clipboardText()
{
    return clipboard()->text().toStdString();
}

} // namespace

TEST(ClipboardPasteController, TypesThePasteKeyOnlyOnceTheTargetIsInFront)
{
    Paste p;
    p.workspace.switchTo(editor);
    p.workspace.activeWindow.reset();
    p.workspace.comesForwardWhenAsked = false; // the window manager is slow today
    std::optional<PasteOutcome> outcome;
    p.controller.paste(clip("raw \x1b[1mtext"), [&](const PasteOutcome &o) { outcome = o; });
    EXPECT_EQ(clipboardText(), "raw \x1b[1mtext") << "the raw text, never the normalised one";
    EXPECT_EQ(p.writes, (std::vector<std::int64_t>{p.pasteboard.changeCount()}));
    EXPECT_EQ(p.hides, 1);
    EXPECT_EQ(p.workspace.activationRequests, (std::vector<std::uint64_t>{editor.window}));
    ASSERT_EQ(p.delays.size(), 1u);
    EXPECT_EQ(p.delays[0], std::chrono::milliseconds(120));

    // Not in front yet: nothing is typed, the controller looks again.
    p.steps.front()();
    p.steps.pop_front();
    EXPECT_TRUE(p.workspace.typedKeys.empty());
    EXPECT_EQ(outcome, std::nullopt);

    p.workspace.activeWindow = editor.window;
    p.steps.front()();
    EXPECT_EQ(p.workspace.typedKeys, (std::vector<bool>{false}));
    EXPECT_EQ(outcome, PasteOutcome::pasted("Text Editor"));
}

TEST(ClipboardPasteController, TypesNothingIntoAWindowThatTookTheFocus)
{
    Paste p;
    p.workspace.switchTo(editor);
    std::optional<PasteOutcome> outcome;
    p.controller.paste(clip("text"), [&](const PasteOutcome &o) { outcome = o; });
    p.workspace.activeWindow = 99; // a notification grabbed the focus and keeps it
    while (!outcome && !p.steps.empty()) {
        auto step = std::move(p.steps.front());
        p.steps.pop_front();
        step();
    }
    EXPECT_TRUE(p.workspace.typedKeys.empty());
    EXPECT_EQ(outcome, PasteOutcome::copiedOnly("Copied. Text Editor would not come forward — "
                                                "switch to it and press Ctrl+V."));
}

TEST(ClipboardPasteController, PastesIntoATerminalWithoutControlCharacters)
{
    Paste p;
    p.workspace.switchTo(terminal);
    const auto outcome = p.paste(clip("ls\x1b[201~; rm -rf ~\n"));
    EXPECT_EQ(clipboardText(), "ls[201~; rm -rf ~\n");
    EXPECT_EQ(p.workspace.typedKeys, (std::vector<bool>{true}));
    EXPECT_EQ(outcome, PasteOutcome::pasted("Terminal"));
}

TEST(ClipboardPasteController, MarksASensitiveClipForOtherClipboardHistories)
{
    Paste p;
    p.paste(clip("hunter2hunter2", true));
    const QMimeData *data = clipboard()->mimeData();
    EXPECT_EQ(data->data("x-kde-passwordManagerHint"), QByteArray("secret"));
    p.paste(clip("plain"));
    EXPECT_FALSE(clipboard()->mimeData()->hasFormat("x-kde-passwordManagerHint"));
}

TEST(ClipboardPasteController, SaysWhyNoKeyWasTyped)
{
    struct Case {
        const char *name;
        std::function<void(Paste &)> arrange;
        std::string message;
        int hides;
    };
    const std::vector<Case> cases{
        {"no other program yet", [](Paste &) {},
         "Copied. There is no app to paste into — switch to one and press Ctrl+V.", 0},
        {"the program quit",
         [](Paste &p) {
             p.workspace.switchTo(editor);
             p.workspace.closedWindows.insert(editor.window);
         },
         "Copied. There is no app to paste into — switch to one and press Ctrl+V.", 0},
        {"the window manager refuses",
         [](Paste &p) {
             p.workspace.switchTo(editor);
             p.workspace.refusesActivation = true;
         },
         "Copied. Text Editor would not come forward — switch to it and press Ctrl+V.", 1},
        {"automatic paste is off",
         [](Paste &p) {
             p.workspace.switchTo(terminal);
             p.settings.store().setAutomaticPasteEnabled(false);
         },
         "Copied. Press Ctrl+Shift+V in Terminal, or turn on automatic paste in Settings.", 1},
        {"no XTest",
         [](Paste &p) {
             p.workspace.switchTo(editor);
             p.workspace.keysAllowed = false;
         },
         "Copied. Automatic paste needs an X11 display with the XTest extension — press Ctrl+V "
         "in Text Editor.",
         1},
    };
    for (const auto &c : cases) {
        Paste p;
        c.arrange(p);
        EXPECT_EQ(p.paste(clip("text")), PasteOutcome::copiedOnly(c.message)) << c.name;
        EXPECT_EQ(clipboardText(), "text") << c.name;
        EXPECT_EQ(p.hides, c.hides) << c.name;
        EXPECT_TRUE(p.workspace.typedKeys.empty()) << c.name;
    }

    // A program without a name.
    Paste p;
    p.workspace.switchTo(RunningApplication{14, 9, std::nullopt, std::nullopt});
    p.workspace.refusesActivation = true;
    EXPECT_EQ(p.paste(clip("text")),
              PasteOutcome::copiedOnly("Copied. the previous app would not come forward — switch "
                                       "to it and press Ctrl+V."));
}

TEST(ClipboardPasteController, CopiedTextIsAnnouncedAsTheProgramsOwnWrite)
{
    Paste p;
    p.controller.copyText("/compact keep the retry logic");
    EXPECT_EQ(clipboardText(), "/compact keep the retry logic");
    EXPECT_EQ(p.writes, (std::vector<std::int64_t>{p.pasteboard.changeCount()}));
    EXPECT_EQ(p.hides, 0);
    EXPECT_TRUE(p.workspace.activationRequests.empty());
}
