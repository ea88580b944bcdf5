/*
 * Follows a clip from the controller to the real clipboard and on to the key typed into the target
 * window. The workspace is a fake that records activation requests and typed keys, and delayed
 * steps are queued so that tests decide when they run. A paste writes the clipboard, hides the
 * program's window, asks for the target and types only once that target is in front. Otherwise the
 * text stays on the clipboard and the outcome carries a message saying what to press.
 */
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

namespace clipboard_paste_controller_test {

using namespace morvane;

namespace {

// The clipboard belongs to the application object, so a QGuiApplication must exist. It is shared
// by all tests, and each one writes its own text first.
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
    // Differs from every raw text used here, so writing the wrong field would show up in the
    // clipboard checks.
    item.normalizedText = "normalised";
    item.isSensitive = sensitive;
    return item;
}

// A paste whose delayed steps the test runs one at a time.
struct Paste {
    // The scheduler callback stores each step with its delay instead of starting a timer. The
    // callbacks hold this object's address, so a Paste must stay where it was built.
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
        // Turned on explicitly, so tests about the switch turn it off themselves.
        settings.store().setAutomaticPasteEnabled(true);
        controller.onPasteboardWrite = [this](std::int64_t count) { writes.push_back(count); };
    }

    // Runs the queued steps without waiting until an outcome arrives or no step is left. The
    // result is empty if the controller never reported one.
    std::optional<PasteOutcome> paste(const ClipboardItem &item)
    {
        std::optional<PasteOutcome> outcome;
        controller.paste(item, [&outcome](const PasteOutcome &o) { outcome = o; });
        while (!outcome && !steps.empty()) {
            // The step is moved out and removed before it runs, because it may queue its
            // successor.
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
    // Declared after the settings, workspace, pasteboard and detector it is built from, since
    // members are constructed in this order.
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
    // The editor stays the paste target although no window is active, so the controller has to ask
    // for it.
    p.workspace.activeWindow.reset();
    p.workspace.comesForwardWhenAsked = false; // the window manager is slow today
    std::optional<PasteOutcome> outcome;
    p.controller.paste(clip("raw \x1b[1mtext"), [&](const PasteOutcome &o) { outcome = o; });
    // The editor is no terminal, so the escape character stays in the text.
    EXPECT_EQ(clipboardText(), "raw \x1b[1mtext") << "the raw text, never the normalised one";
    // The announced number equals the pasteboard's change count, so a listener can recognise this
    // change as the program's own.
    EXPECT_EQ(p.writes, (std::vector<std::int64_t>{p.pasteboard.changeCount()}));
    EXPECT_EQ(p.hides, 1);
    EXPECT_EQ(p.workspace.activationRequests, (std::vector<std::uint64_t>{editor.window}));
    // Just one step is waiting; the next look is queued only when this one has found the target
    // missing.
    ASSERT_EQ(p.delays.size(), 1u);
    EXPECT_EQ(p.delays[0], std::chrono::milliseconds(120));

    // Not in front yet: nothing is typed, the controller looks again.
    p.steps.front()();
    p.steps.pop_front();
    EXPECT_TRUE(p.workspace.typedKeys.empty());
    EXPECT_EQ(outcome, std::nullopt);

    // With the editor in front, the second look types the key and reports the outcome.
    p.workspace.activeWindow = editor.window;
    p.steps.front()();
    EXPECT_EQ(p.workspace.typedKeys, (std::vector<PasteKey>{PasteKey::controlV}));
    EXPECT_EQ(outcome, PasteOutcome::pasted("Text Editor"));
}

TEST(ClipboardPasteController, TypesNothingIntoAWindowThatTookTheFocus)
{
    Paste p;
    p.workspace.switchTo(editor);
    std::optional<PasteOutcome> outcome;
    p.controller.paste(clip("text"), [&](const PasteOutcome &o) { outcome = o; });
    // Set after paste has returned, so it replaces whatever the activation request did to the
    // active window.
    p.workspace.activeWindow = 99; // a notification grabbed the focus and keeps it
    // The loop ends because the controller gives up after a limited number of looks and reports
    // that it only copied.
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
    // ESC [201~ is the sequence that ends a bracketed paste in a terminal. Without the ESC
    // character it is ordinary text, while the line break is kept.
    const auto outcome = p.paste(clip("ls\x1b[201~; rm -rf ~\n"));
    EXPECT_EQ(clipboardText(), "ls[201~; rm -rf ~\n");
    EXPECT_EQ(p.workspace.typedKeys, (std::vector<PasteKey>{PasteKey::controlShiftV}));
    EXPECT_EQ(outcome, PasteOutcome::pasted("Terminal"));
}

TEST(ClipboardPasteController, MarksASensitiveClipForOtherClipboardHistories)
{
    Paste p;
    p.paste(clip("hunter2hunter2", true));
    const QMimeData *data = clipboard()->mimeData();
    // KDE's clipboard history reads this format as a request not to keep the entry.
    EXPECT_EQ(data->data("x-kde-passwordManagerHint"), QByteArray("secret"));
    p.paste(clip("plain"));
    // The mime data is fetched again, since the earlier pointer belongs to clipboard contents that
    // have been replaced. The hint must not stick to the next, ordinary clip.
    EXPECT_FALSE(clipboard()->mimeData()->hasFormat("x-kde-passwordManagerHint"));
}

TEST(ClipboardPasteController, SaysWhyNoKeyWasTyped)
{
    // hides is the expected number of times the window was hidden: 0 when there is nothing to
    // paste into, 1 when a target exists, even if no key is typed.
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
             // The program was in front before its window closed, so a remembered target must be
             // checked again when pasting.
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
             // A terminal is used so that the message has to name Ctrl+Shift+V; the advice follows
             // the target's own paste key.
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
        // A new Paste per case keeps settings and workspace changes from leaking into the next
        // one.
        Paste p;
        c.arrange(p);
        EXPECT_EQ(p.paste(clip("text")), PasteOutcome::copiedOnly(c.message)) << c.name;
        EXPECT_EQ(clipboardText(), "text") << c.name;
        EXPECT_EQ(p.hides, c.hides) << c.name;
        EXPECT_TRUE(p.workspace.typedKeys.empty()) << c.name;
    }

    // A program without a name.
    Paste p;
    // Without a name the message falls back to "the previous app".
    p.workspace.switchTo(RunningApplication{14, 9, std::nullopt, std::nullopt, std::nullopt});
    p.workspace.refusesActivation = true;
    EXPECT_EQ(p.paste(clip("text")),
              PasteOutcome::copiedOnly("Copied. the previous app would not come forward — switch "
                                       "to it and press Ctrl+V."));
}

TEST(ClipboardPasteController, CopiedTextIsAnnouncedAsTheProgramsOwnWrite)
{
    Paste p;
    // Copying alone announces the write like a paste does, but neither hides the window nor asks
    // for another one.
    p.controller.copyText("/compact keep the retry logic");
    EXPECT_EQ(clipboardText(), "/compact keep the retry logic");
    EXPECT_EQ(p.writes, (std::vector<std::int64_t>{p.pasteboard.changeCount()}));
    EXPECT_EQ(p.hides, 0);
    EXPECT_TRUE(p.workspace.activationRequests.empty());
}

TEST(ClipboardPasteController, EveryCommonTerminalGetsAKeyThatPastesTheClipboardThere)
{
    // One row per program: the identifier may be missing or unhelpful, so the window class is
    // given each time.
    struct Case {
        std::optional<std::string> identifier; // what the desktop entry or app id says
        std::string windowClass;
        PasteKey key;
    };
    // The desktop-entry id often names the package, not the program; the window class is
    // what every terminal sets.
    const std::vector<Case> cases{
        {"debian-xterm", "XTerm", PasteKey::shiftInsert},
        {"com.example.Unlisted", "XTerm", PasteKey::shiftInsert},
        {std::nullopt, "UXTerm", PasteKey::shiftInsert},
        {"rxvt-unicode", "URxvt", PasteKey::shiftInsert},
        {"org.gnome.Terminal", "Gnome-terminal", PasteKey::controlShiftV},
        {"org.kde.konsole", "konsole", PasteKey::controlShiftV},
        {"xfce4-terminal", "Xfce4-terminal", PasteKey::controlShiftV},
        {"com.gexperts.Tilix", "Tilix", PasteKey::controlShiftV},
        {"terminator", "Terminator", PasteKey::controlShiftV},
        {"Alacritty", "Alacritty", PasteKey::controlShiftV},
        {"kitty", "kitty", PasteKey::controlShiftV},
        {"org.wezfurlong.wezterm", "org.wezfurlong.wezterm", PasteKey::controlShiftV},
        {"st", "st-256color", PasteKey::controlShiftV},
        {"org.gnome.TextEditor", "Gnome-text-editor", PasteKey::controlV},
        {std::nullopt, "Firefox", PasteKey::controlV},
    };
    for (const auto &c : cases) {
        RunningApplication application{5, 6, c.identifier, "Name", c.windowClass};
        // The row with com.example.Unlisted and the class XTerm shows that the class alone is
        // enough to choose Shift+Insert.
        EXPECT_EQ(pasteKey(application), c.key) << c.windowClass;
    }
}

TEST(ClipboardPasteController, SetsThePrimarySelectionTooForATerminalThatPastesIt)
{
    Paste p;
    // In xterm, Shift+Insert inserts the primary selection by default, so filling just the
    // clipboard would paste older text.
    RunningApplication xterm{15, 7, "debian-xterm", "XTerm", "XTerm"};
    p.workspace.switchTo(xterm);
    // The bell character \x07 is removed for the terminal and the final line break stays.
    EXPECT_EQ(p.paste(clip("echo one\x07\n")), PasteOutcome::pasted("XTerm"));
    EXPECT_EQ(p.workspace.typedKeys, (std::vector<PasteKey>{PasteKey::shiftInsert}));
    EXPECT_EQ(clipboardText(), "echo one\n");
    // Not every platform has a primary selection, so it is checked only where Qt offers one.
    if (clipboard()->supportsSelection()) {
        EXPECT_EQ(clipboard()->text(QClipboard::Selection).toStdString(), "echo one\n");
    }

    // With automatic paste off, the message must name Shift+Insert, the key that works in this
    // terminal.
    Paste off;
    off.settings.store().setAutomaticPasteEnabled(false);
    off.workspace.switchTo(xterm);
    EXPECT_EQ(off.paste(clip("text")),
              PasteOutcome::copiedOnly(
                  "Copied. Press Shift+Insert in XTerm, or turn on automatic paste in Settings."));
}

} // namespace clipboard_paste_controller_test
