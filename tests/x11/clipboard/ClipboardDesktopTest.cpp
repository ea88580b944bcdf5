// The capture and paste-back road on a real X11 desktop: other programs are separate
// processes, the window manager moves the focus, keys go through XTest.

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QTest>

#include <unistd.h>

#include <gtest/gtest.h>

#include "app/clipboard/ClipboardMonitor.hpp"
#include "app/clipboard/ClipboardPasteController.hpp"
#include "app/support/TestSettings.hpp"
#include "platform/clipboard/SourceApplicationDetector.hpp"
#include "platform/clipboard/SystemPasteboard.hpp"
#include "platform/clipboard/X11Workspace.hpp"
#include "support/BuildPaths.hpp"
#include "support/TempDir.hpp"
#include "x11/support/DesktopSession.hpp"

using namespace morvane;
namespace fs = std::filesystem;

namespace {

// Generous deadlines: conditions are awaited, never timed.
constexpr int deadline = 30'000;

// Reads the bytes unchanged in binary mode. A file that is missing or still unwritten gives the
// empty string rather than an error, so callers can poll this before the other program has created
// its file.
std::string readFile(const fs::path &path)
{
    std::ifstream stream(path, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Another program: a window with a text field, run as its own process.
class Peer {
public:
    // `pasteMode` is the peer's option for a terminal's paste key, if any.
    Peer(const std::string &windowClass, fs::path out, const char *pasteMode = nullptr)
        : m_out(std::move(out))
    {
        QStringList arguments{QStringLiteral("--class"), QString::fromStdString(windowClass),
                              QStringLiteral("--out"), QString::fromStdString(m_out.string())};
        if (pasteMode != nullptr) {
            arguments << QString::fromLatin1(pasteMode);
        }
        // Starting does not wait for the window to exist. Each test therefore waits for the peer's
        // "ready" line before it sends commands or expects the focus to move.
        m_process.start(QString::fromUtf8(build::x11PeerPath()), arguments);
    }
    // Asks the peer to quit and kills it only when the deadline passes. Waiting again after the
    // kill lets the process end before `m_process` is destroyed, so its window does not linger
    // into the next peer or test.
    ~Peer()
    {
        m_process.write("quit\n");
        if (!m_process.waitForFinished(deadline)) {
            m_process.kill();
            m_process.waitForFinished(deadline);
        }
    }

    // Waits for the peer to print `line`, passing over the lines before it.
    bool waitForLine(const QByteArray &line)
    {
        // The wait keeps the event loop running and tries again until the deadline. Lines passed
        // over are gone for good, so waits must follow the order in which the peer prints; lines
        // after the match stay buffered for the next call.
        return QTest::qWaitFor(
            [&] {
                while (const auto next = takeLine()) {
                    if (*next == line) {
                        return true;
                    }
                }
                return false;
            },
            deadline);
    }

    // The next line the peer prints, or the empty text when none comes.
    std::string nextLine()
    {
        std::string line;
        (void)QTest::qWaitFor(
            [&] {
                const auto next = takeLine();
                // Overwritten on every poll, so a timeout leaves the empty text. An empty line
                // printed by the peer would look the same.
                line = next.value_or(QByteArray()).toStdString();
                return next.has_value();
            },
            deadline);
        return line;
    }

    // The line feed ends the command. Nothing waits for the peer to act on it, so a test that
    // depends on the effect must await a reply line or a condition. The text goes through a C
    // string, so it must not hold a null byte.
    void send(const std::string &command) { m_process.write((command + "\n").c_str()); }
    std::string text() const { return readFile(m_out); }
    std::int64_t pid() const { return m_process.processId(); }

private:
    // The first whole line the peer has printed and no one has taken yet.
    std::optional<QByteArray> takeLine()
    {
        // Output arrives in arbitrary chunks, so it is gathered until a line feed appears. With
        // "rea" and then "dy\ncop", the first call returns nothing, the second returns "ready",
        // and "cop" stays for later.
        m_output += m_process.readAllStandardOutput();
        const auto end = m_output.indexOf('\n');
        if (end < 0) {
            return std::nullopt;
        }
        QByteArray line = m_output.left(end);
        m_output.remove(0, end + 1);
        return line;
    }

    fs::path m_out;
    QProcess m_process;
    // Printed bytes not yet taken as lines, including an unfinished last one.
    QByteArray m_output;
};

// The desktop entries the tests' programs are named by.
class Applications {
public:
    // Writes the entries first and then points both XDG variables at this folder, so lookups find
    // these programs and not those installed on the machine. Each temporary stream closes at the
    // end of its statement, so the files are complete by then. The variables hold for the whole
    // process, and the next `Applications` replaces them.
    Applications()
    {
        const auto folder = m_data / "applications";
        fs::create_directories(folder);
        std::ofstream(folder / "org.example.Notes.desktop")
            << "[Desktop Entry]\nType=Application\nName=Peer Notes\nStartupWMClass=PeerNotes\n";
        std::ofstream(folder / "org.example.Other.desktop")
            << "[Desktop Entry]\nType=Application\nName=Other Notes\nStartupWMClass=PeerOther\n";
        // Named like a terminal of the classifier's table.
        std::ofstream(folder / "org.gnome.Terminal.desktop")
            << "[Desktop Entry]\nType=Application\nName=Peer Terminal\n"
               "StartupWMClass=PeerTerminal\n";
        ::setenv("XDG_DATA_HOME", m_data.path().c_str(), 1);
        ::setenv("XDG_DATA_DIRS", m_data.path().c_str(), 1);
    }

private:
    test::TempDir m_data;
};

// The real clipboard, workspace and detector that a test works with. Members are built in the
// order they are declared: `applications` comes first so the XDG variables are set before the
// workspace and detector exist, and `workspace` comes before `detector`, which is built from it.
// The detector also gets this process's own name and id.
struct Desktop {
    Desktop()
        : pasteboard(QGuiApplication::clipboard()),
          detector(workspace, std::string("morvane"), static_cast<std::int64_t>(::getpid()))
    {
        settings.store().setAutomaticPasteEnabled(true);
    }

    // For programs without a desktop entry here, known only by their window class. Both checks are
    // needed: the detector must have noted the program as the last external one, and the workspace
    // must report it active now.
    bool waitForFrontClass(const std::string &windowClass)
    {
        return QTest::qWaitFor(
            [&] {
                const auto &application = detector.lastExternalApplication();
                return application && application->windowClass == windowClass &&
                       workspace.isActive(*application);
            },
            deadline);
    }

    // The same wait for programs with an entry from `Applications`. The identifier is the entry's
    // file name without ".desktop", as in "org.example.Notes".
    bool waitForFront(const std::string &bundleIdentifier)
    {
        return QTest::qWaitFor(
            [&] {
                const auto &application = detector.lastExternalApplication();
                return application && application->bundleIdentifier == bundleIdentifier &&
                       workspace.isActive(*application);
            },
            deadline);
    }

    Applications applications;
    test::TempDir folder;
    test::TestSettings settings;
    X11Workspace workspace;
    SystemPasteboard pasteboard;
    SourceApplicationDetector detector;
};

ClipboardItem clip(std::string text)
{
    ClipboardItem item;
    item.rawText = std::move(text);
    return item;
}

// Starts a paste and runs the event loop until the controller reports. On a timeout it records a
// failure and returns nothing, which compares unequal to any expected outcome.
std::optional<PasteOutcome> awaitOutcome(ClipboardPasteController &controller,
                                         const ClipboardItem &item)
{
    // Shared with the callback, because a report that comes after the timeout would otherwise
    // write into a stack frame that is gone.
    auto outcome = std::make_shared<std::optional<PasteOutcome>>();
    controller.paste(item, [outcome](const PasteOutcome &o) { *outcome = o; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome->has_value(); }, deadline));
    return *outcome;
}

} // namespace

TEST(ClipboardDesktop, CapturesAnotherProgramsCopyWithTheProgramItCameFrom)
{
    ASSERT_TRUE(test::desktopSessionRuns());
    Desktop desktop;
    std::vector<ClipCapture> captures;
    ClipboardMonitor monitor(desktop.pasteboard, desktop.detector,
                             [&](const ClipCapture &capture) { captures.push_back(capture); });
    monitor.start();

    Peer peer("PeerNotes", desktop.folder / "notes.txt");
    ASSERT_TRUE(peer.waitForLine("ready"));
    // The copy must come only once the detector names the peer, since the capture is checked for
    // that source below.
    ASSERT_TRUE(desktop.waitForFront("org.example.Notes"));

    peer.send("copy text from another program");
    // Stops the test when nothing arrives, so that `captures[0]` is never read from an empty
    // vector.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !captures.empty(); }, deadline));
    EXPECT_EQ(captures[0].rawText, "text from another program");
    EXPECT_EQ(captures[0].sourceApplicationName, "Peer Notes");
    EXPECT_EQ(captures[0].sourceBundleIdentifier, "org.example.Notes");
    EXPECT_FALSE(captures[0].concealedByApp);

    // A copy its program marks as concealed is still delivered with its text; only the flag tells
    // it apart from the first one.
    peer.send("copy-concealed correct horse battery staple");
    ASSERT_TRUE(QTest::qWaitFor([&] { return captures.size() >= 2; }, deadline));
    EXPECT_EQ(captures[1].rawText, "correct horse battery staple");
    EXPECT_TRUE(captures[1].concealedByApp);
}

// Another program's text comes whole, sent at once or in pieces, or not at all when the
// size its owner announces is over the largest text read.
TEST(ClipboardDesktop, ReadsAnotherProgramsTextWholeOrRefusesItBySize)
{
    ASSERT_TRUE(test::desktopSessionRuns());
    Desktop desktop;
    Peer peer("PeerNotes", desktop.folder / "notes.txt");
    ASSERT_TRUE(peer.waitForLine("ready"));

    // The piece is 25 bytes in UTF-8, though fewer characters, and all sizes below count bytes.
    // `inPieces` is thus 20971520 / 25 = 838860 repeats, and the fourth case is 83886 repeats, or
    // 2097150 bytes, against a limit of 1048576.
    const std::string piece = "Zürich → 東京, line ";
    constexpr std::size_t megabyte = 1 << 20;
    struct Case {
        std::size_t count;   // of the piece
        std::size_t largest; // bytes the pasteboard reads
        bool read;
    };
    // 20 MB is more than one request of the X server carries: the owner sends it in pieces.
    const std::size_t inPieces = 20 * megabyte / piece.size();
    // The same 20 MB text is read under the 64 MB limit and refused under 1 MB. The small last
    // case shows that a refusal does not spoil the next read.
    for (const Case &c :
         {Case{1000, megabyte, true}, Case{inPieces, 64 * megabyte, true},
          Case{inPieces, megabyte, false}, Case{2 * megabyte / piece.size(), megabyte, false},
          Case{3, megabyte, true}}) {
        SCOPED_TRACE(testing::Message() << c.count << " pieces, " << c.largest << " bytes read");
        peer.send("copy-repeated " + std::to_string(c.count) + " " + piece);
        // Reading before this line could still find the previous case's text on the clipboard.
        ASSERT_TRUE(peer.waitForLine("copied"));
        desktop.pasteboard.setLargestText(c.largest);
        const auto reading = desktop.pasteboard.read();
        ASSERT_EQ(reading.has_value(), c.read);
        if (reading) {
            // The exact length with both ends shows the text is whole, without a failure printing
            // 20 MB.
            EXPECT_EQ(reading->text.size(), piece.size() * c.count);
            EXPECT_EQ(reading->text.substr(0, piece.size() * 2), piece + piece);
            EXPECT_EQ(reading->text.substr(reading->text.size() - piece.size()), piece);
        }
    }
}

// A program that takes the clipboard and then hangs holds the window up for one wait for its
// answer, not one for each question the toolkit would ask it.
TEST(ClipboardDesktop, AnOwnerThatNeverAnswersIsAskedOnce)
{
    ASSERT_TRUE(test::desktopSessionRuns());
    Desktop desktop;
    Peer peer("PeerNotes", desktop.folder / "notes.txt");
    ASSERT_TRUE(peer.waitForLine("ready"));
    peer.send("copy-silent");
    ASSERT_TRUE(peer.waitForLine("silent"));
    EXPECT_FALSE(desktop.pasteboard.read().has_value());
    peer.send("asked");
    // `nextLine` returns whatever line is next, so this relies on "silent" having been taken
    // above. The count comes from the peer itself.
    EXPECT_EQ(peer.nextLine(), "asked 1");
}

TEST(ClipboardDesktop, PastesExactlyTheClipIntoTheProgramTheUserCameFrom)
{
    ASSERT_TRUE(test::desktopSessionRuns());
    Desktop desktop;
    ClipboardMonitor monitor(desktop.pasteboard, desktop.detector, [](const ClipCapture &capture) {
        ADD_FAILURE() << "own paste captured: " << capture.rawText;
    });
    ClipboardPasteController controller(desktop.pasteboard, desktop.detector, desktop.workspace,
                                        desktop.settings.store());
    // The controller reports the change count of each write, and the monitor skips that count.
    // Without this link the pasted clip would come back as a capture and fail the test.
    controller.onPasteboardWrite = [&](std::int64_t count) { monitor.ignoreChangeCount(count); };
    monitor.start();

    Peer peer("PeerNotes", desktop.folder / "notes.txt");
    ASSERT_TRUE(peer.waitForLine("ready"));
    ASSERT_TRUE(desktop.waitForFront("org.example.Notes"));

    const std::string text = "Pasted back: déjà vu, tabs\tand\nlines";
    EXPECT_EQ(awaitOutcome(controller, clip(text)), PasteOutcome::pasted("Peer Notes"));
    // The outcome can be reported before the peer has handled the key and written its file, so the
    // text is awaited separately.
    EXPECT_TRUE(QTest::qWaitFor([&] { return peer.text() == text; }, deadline)) << peer.text();
    // Let a few polls run: the program's own write must not come back as a copy.
    QTest::qWait(1000);
}

TEST(ClipboardDesktop, PastesIntoATerminalWithItsKeyAndWithoutControlCharacters)
{
    ASSERT_TRUE(test::desktopSessionRuns());
    Desktop desktop;
    ClipboardPasteController controller(desktop.pasteboard, desktop.detector, desktop.workspace,
                                        desktop.settings.store());
    Peer terminal("PeerTerminal", desktop.folder / "terminal.txt", "--terminal");
    ASSERT_TRUE(terminal.waitForLine("ready"));
    ASSERT_TRUE(desktop.waitForFront("org.gnome.Terminal"));

    // Only the escape and bell bytes are dropped. The printable "[201~" that followed the escape
    // stays, as does the closing line feed.
    EXPECT_EQ(awaitOutcome(controller, clip("echo safe\x1b[201~\x07rm -rf ~/x\n")),
              PasteOutcome::pasted("Peer Terminal"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return terminal.text() == "echo safe[201~rm -rf ~/x\n"; }, deadline))
        << terminal.text();
}

TEST(ClipboardDesktop, TypesNothingWhenTheTargetLostTheFocus)
{
    ASSERT_TRUE(test::desktopSessionRuns());
    Desktop desktop;
    std::vector<std::function<void()>> steps;
    // The controller's delayed steps are collected instead of run, so the test can move the focus
    // at an exact point between them.
    ClipboardPasteController controller(desktop.pasteboard, desktop.detector, desktop.workspace,
                                        desktop.settings.store(), nullptr,
                                        [&](std::chrono::milliseconds, std::function<void()> step) {
                                            steps.push_back(std::move(step));
                                        });

    // The order matters: the target opens second, so it is the last external program when the
    // paste begins. The thief's application is copied while it is still in front.
    Peer thief("PeerOther", desktop.folder / "other.txt");
    ASSERT_TRUE(thief.waitForLine("ready"));
    ASSERT_TRUE(desktop.waitForFront("org.example.Other"));
    const auto thiefApplication = *desktop.detector.lastExternalApplication();
    Peer target("PeerNotes", desktop.folder / "notes.txt");
    ASSERT_TRUE(target.waitForLine("ready"));
    ASSERT_TRUE(desktop.waitForFront("org.example.Notes"));

    std::optional<PasteOutcome> outcome;
    controller.paste(clip("must not arrive"), [&](const PasteOutcome &o) { outcome = o; });
    // One waiting step means that the paste has begun but has not finished.
    ASSERT_EQ(steps.size(), 1u);
    // Between the activation and the key, another window takes the focus.
    ASSERT_TRUE(desktop.workspace.activate(thiefApplication));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return desktop.workspace.isActive(thiefApplication); }, deadline));
    // Each step is moved out and erased before it runs, because running it may append the next one
    // to the same vector. The loop ends at an outcome or when no steps are left.
    while (!outcome && !steps.empty()) {
        auto step = std::move(steps.front());
        steps.erase(steps.begin());
        step();
    }
    EXPECT_EQ(outcome, PasteOutcome::copiedOnly("Copied. Peer Notes would not come forward — "
                                                "switch to it and press Ctrl+V."));
    QTest::qWait(500); // nothing was sent; give a stray key every chance to show
    // Both files are checked: the key must reach neither the intended program nor the one that
    // took the focus.
    EXPECT_EQ(target.text(), "");
    EXPECT_EQ(thief.text(), "");
}

TEST(ClipboardDesktop, PastesIntoEveryCommonTerminalWithTheKeyItPastesWith)
{
    ASSERT_TRUE(test::desktopSessionRuns());
    Desktop desktop;
    ClipboardPasteController controller(desktop.pasteboard, desktop.detector, desktop.workspace,
                                        desktop.settings.store());
    // Each terminal's window class, with the peer answering only to the key that terminal
    // pastes the clipboard with (xterm and urxvt: the primary selection on Shift+Insert).
    const std::vector<std::pair<std::string, const char *>> terminals{
        {"XTerm", "--shift-insert"},      {"URxvt", "--shift-insert"},
        {"Gnome-terminal", "--terminal"}, {"konsole", "--terminal"},
        {"Xfce4-terminal", "--terminal"}, {"Tilix", "--terminal"},
        {"Terminator", "--terminal"},     {"Alacritty", "--terminal"},
        {"kitty", "--terminal"},          {"org.wezfurlong.wezterm", "--terminal"},
        {"st-256color", "--terminal"},
    };
    const std::string text = "printf 'd\u00e9j\u00e0 vu'\tand\nmore\n";
    // None of these classes has an entry in `Applications`, so the outcome is expected to name the
    // class itself. Each peer is destroyed at the end of its round, so one terminal is gone before
    // the next opens.
    for (const auto &[windowClass, mode] : terminals) {
        Peer terminal(windowClass, desktop.folder / (windowClass + ".txt"), mode);
        ASSERT_TRUE(terminal.waitForLine("ready")) << windowClass;
        ASSERT_TRUE(desktop.waitForFrontClass(windowClass)) << windowClass;
        EXPECT_EQ(awaitOutcome(controller, clip(text)), PasteOutcome::pasted(windowClass));
        EXPECT_TRUE(QTest::qWaitFor([&] { return terminal.text() == text; }, deadline))
            << windowClass << ": " << terminal.text();
    }
}

TEST(ClipboardDesktop, PastesExactlyTheClipIntoARealXterm)
{
    ASSERT_TRUE(test::desktopSessionRuns());
    Desktop desktop;
    ClipboardPasteController controller(desktop.pasteboard, desktop.detector, desktop.workspace,
                                        desktop.settings.store());
    const auto out = desktop.folder / "typed.txt";
    QProcess xterm;
    auto environment = QProcessEnvironment::systemEnvironment();
    // A UTF-8 locale, so that the accented letters and the dash reach cat as the same bytes.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    xterm.setProcessEnvironment(environment);
    // The argument after the command text becomes `$0` in the shell, so the path needs no quoting
    // of its own. With `exec`, cat replaces the shell and writes what the terminal receives
    // straight to the file.
    xterm.start(QStringLiteral("xterm"),
                {QStringLiteral("-u8"), QStringLiteral("-e"), QStringLiteral("sh"),
                 QStringLiteral("-c"), QStringLiteral("exec cat > \"$0\""),
                 QString::fromStdString(out.string())});
    ASSERT_TRUE(xterm.waitForStarted(deadline)) << "xterm is not installed (scripts/install-deps)";
    ASSERT_TRUE(desktop.waitForFrontClass("XTerm"));
    // The shell opens the file before cat reads: wait for it, so no key arrives before.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(out); }, deadline));

    // Lines end in a line feed, so the terminal's line discipline hands each one to cat.
    const std::string text = "Pasted back: d\u00e9j\u00e0 vu, tabs\tand\nlines \u2014 two\n";
    const auto outcome = awaitOutcome(controller, clip(text));
    ASSERT_TRUE(outcome.has_value());
    // Only the kind is compared here, so the name reported for xterm does not matter.
    EXPECT_EQ(outcome->kind, PasteOutcome::Case::pasted) << outcome->text;
    EXPECT_TRUE(QTest::qWaitFor([&] { return readFile(out) == text; }, deadline)) << readFile(out);

    // cat never sees an end of input, so xterm would not close by itself.
    xterm.kill();
    xterm.waitForFinished(deadline);
}
