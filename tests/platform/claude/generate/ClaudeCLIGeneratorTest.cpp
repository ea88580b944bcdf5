/*
 * Checks how ClaudeCLIGenerator runs a command-line tool and how it finds that tool, using small
 * shell scripts in place of the real one. In the run tests the fixture writes a script, runs it
 * under a generation root inside a temporary folder and compares the returned Outcome, which holds
 * either the answer text or an error. Scripts leave evidence such as arguments, process ids and
 * call logs in files outside the run's own folder, and the test reads these afterwards. The lookup
 * tests build a home folder, a PATH and a login shell from the same kind of script. Time limits
 * sit far below the scripts' 600-second sleeps, so waiting for a sleeper shows up as a failure.
 */
#include "platform/claude/generate/ClaudeCLIGenerator.hpp"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/shared/Error.hpp"
#include "core/text/Text.hpp"
#include "platform/shared/ProcessRunner.hpp"
#include "support/AwaitTask.hpp"
#include "support/FileBytes.hpp"
#include "support/ProcessEnds.hpp"
#include "support/ScriptedGenerator.hpp"
#include "support/TempDir.hpp"

namespace morvane {

namespace {

namespace fs = std::filesystem;
using Error = ClaudeGenerationError;
using Outcome = ClaudeCLIGenerator::Outcome;

// The temporary stream closes at the end of its statement, before the file is made executable and
// run; Linux can refuse to execute a file that is still open for writing. An existing script at
// the path is overwritten.
fs::path script(const fs::path &path, const std::string &body)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

// std::stol stops at the line feed that echo adds, but throws on an empty file, so scripts must
// have written the id in full before this is called.
pid_t pidIn(const fs::path &file)
{
    return static_cast<pid_t>(std::stol(test::readBytes(file)));
}

class ClaudeCLIGeneratorTest : public ::testing::Test {
protected:
    // Each call rewrites the same bin/claude, so runs within one test must follow one another.
    Outcome run(const std::string &body, std::string prompt = "prompt", double timeoutSeconds = 60)
    {
        const auto tool = script(dir / "bin" / "claude", body);
        return ClaudeCLIGenerator::run(
            tool, {std::move(prompt), "model-x", std::chrono::duration<double>(timeoutSeconds)},
            root());
    }
    fs::path root() const { return dir / "generation"; }

    test::TempDir dir;
};

TEST_F(ClaudeCLIGeneratorTest, RunsInAPrivateFolderWithTheArgumentsAndThePromptAsGiven)
{
    const auto out = dir / "seen";
    fs::create_directories(out);
    const std::string prompt = "Summarise \u2014 this.\n\n{\"x\": 1}\t\u00e9";
    // Everything is recorded in `out`, outside the working folder, so that the entry count taken
    // there is not disturbed by the recording itself.
    const auto outcome =
        run("printf '%s|' \"$@\" > " + (out / "args").string() + "\ncat > " +
                (out / "prompt").string() + "\npwd > " + (out / "cwd").string() +
                "\nstat -c %a . > " + (out / "mode").string() + "\nls -A | wc -l > " +
                (out / "count").string() + "\nprintf '  the answer\\n'",
            prompt);
    EXPECT_EQ(outcome, Outcome(std::string("the answer")));
    // printf ends every argument with a bar, which makes empty ones visible: `--tools||` is the
    // flag followed by an empty argument.
    EXPECT_EQ(test::readBytes(out / "args"),
              "--print|--model|model-x|--allowed-tools||--tools||--strict-mcp-config|"
              "--no-session-persistence|");
    EXPECT_EQ(test::readBytes(out / "prompt"), prompt);
    // The root is made canonical for the comparison because the path pwd prints may have symbolic
    // links resolved.
    const fs::path cwd = std::string(text::trimmed(test::readBytes(out / "cwd")));
    EXPECT_EQ(cwd.parent_path(), fs::canonical(root()));
    EXPECT_EQ(test::readBytes(out / "mode"), "700\n");
    EXPECT_EQ(test::readBytes(out / "count"), "0\n");
    EXPECT_FALSE(fs::exists(cwd));
    EXPECT_TRUE(fs::is_empty(root()));
}

TEST_F(ClaudeCLIGeneratorTest, ReusesFreeFolderNamesAndNeverAnotherRunsFolder)
{
    // An empty folder answers with its path alone; a leftover entry would add a line and make two
    // answers differ.
    const auto body = "pwd; ls -A";
    const auto first = run(body);
    EXPECT_EQ(run(body), first); // the same name again, empty again

    // A folder still held (by a run at the same time, or left by a crash) is passed over.
    const auto held = fs::path(std::string(text::trimmed(std::get<std::string>(first))));
    // The run removed its folder when it ended, so it is made again here to stand for one in use.
    fs::create_directories(held);
    std::ofstream(held / "left") << "x";
    const auto second = run(body);
    ASSERT_TRUE(std::holds_alternative<std::string>(second));
    EXPECT_NE(std::get<std::string>(second), std::get<std::string>(first));
    EXPECT_EQ(fs::path(std::get<std::string>(second)).parent_path(), held.parent_path());
    EXPECT_TRUE(fs::exists(held / "left"));
}

TEST_F(ClaudeCLIGeneratorTest, ReportsTheToolsEnding)
{
    std::string accents;
    // Each round adds one visible character made of two code points and three UTF-8 bytes, so a
    // limit counted in bytes or code points would keep a different amount.
    for (int i = 0; i < 600; ++i) {
        accents += "e\u0301";
    }
    // Error text is cut to 500 visible characters before it is trimmed: the two leading spaces use
    // up 2, leaving 498 accented letters.
    std::string kept;
    for (int i = 0; i < 498; ++i) {
        kept += "e\u0301";
    }
    const auto errorFile = dir / "stderr.txt";
    std::ofstream(errorFile) << "  " << accents;
    struct Case {
        const char *name;
        std::string body;
        Outcome outcome;
    };
    // An ending by signal reports the signal number where the exit status would be, and the
    // partial answer is dropped. An empty answer with status 0 is a success, not an error. Octal
    // 377 is the byte 0xFF, which is never valid in UTF-8 and comes back as U+FFFD.
    const Case cases[] = {
        {"status 2 with 600 characters of errors",
         "cat >/dev/null; cat " + errorFile.string() + " >&2; exit 2", Error::failed(2, kept)},
        {"status 1 and no errors", "exit 1", Error::failed(1, "")},
        {"no output", "exit 0", std::string()},
        {"invalid bytes", "printf 'ok \\377 done'", std::string("ok \ufffd done")},
        {"errors on success are ignored", "echo answer; echo noise >&2", std::string("answer")},
        {"ended by a signal", "echo partial; kill -KILL $$", Error::failed(SIGKILL, "")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(run(c.body), c.outcome) << c.name;
    }
}

TEST_F(ClaudeCLIGeneratorTest, ToolThatCannotStartIsNotFound)
{
    const ClaudeGenerationRequest request{"p", "m", std::chrono::seconds(30)};
    EXPECT_EQ(ClaudeCLIGenerator::run(dir / "missing", request, root()),
              Outcome(Error::binaryNotFound()));
    // This file exists and has a proper first line but no execute permission, since it bypasses
    // script().
    std::ofstream(dir / "plain") << "#!/bin/sh\necho hi\n";
    EXPECT_EQ(ClaudeCLIGenerator::run(dir / "plain", request, root()),
              Outcome(Error::binaryNotFound()));
    // fs::is_empty throws for a missing path, so the root must exist here although neither tool
    // started.
    EXPECT_TRUE(fs::is_empty(root()));
}

TEST_F(ClaudeCLIGeneratorTest, TimeOutEndsTheWholeGroupEvenWhenTheToolIgnoresTheRequest)
{
    const auto pids = dir / "pids";
    const auto started = std::chrono::steady_clock::now();
    // The tool ignores SIGTERM; its child holds the pipes and sleeps far past the test.
    const auto outcome =
        run("trap '' TERM\nsleep 600 &\necho $! > " + pids.string() + "\nwhile :; do sleep 1; done",
            "prompt", 0.5);
    EXPECT_EQ(outcome, Outcome(Error::timedOut()));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
    EXPECT_TRUE(test::processEnds(pidIn(pids)));
}

// At quit a run under way ends at once, not when its time-out comes: a tool that honours
// SIGTERM ends with it, one that ignores it (and its child) by SIGKILL after the grace.
TEST_F(ClaudeCLIGeneratorTest, EndingTheRunsUnderWayEndsEveryOneAtOnce)
{
    // An ignored signal stays ignored in child processes, so the empty trap shields the sleep as
    // well, and only SIGKILL ends the pair. The first case has a grace of 30 seconds, yet must
    // report SIGTERM.
    const struct {
        const char *name;
        const char *traps;
        std::chrono::milliseconds grace;
        int signal;
    } cases[] = {
        {"honours SIGTERM", "", std::chrono::seconds(30), SIGTERM},
        {"ignores SIGTERM", "trap '' TERM\n", std::chrono::milliseconds(100), SIGKILL},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto pids = dir / (std::string(c.name) + ".pids");
        std::optional<Outcome> outcome;
        // run() blocks until the tool ends, so it needs its own thread; `outcome` is read only
        // after the join.
        std::thread running([&] {
            outcome = run(std::string(c.traps) + "sleep 600 &\necho $! > '" + pids.string() +
                          ".tmp'\nmv '" + pids.string() + ".tmp' '" + pids.string() + "'\nwait");
        });
        const auto started = std::chrono::steady_clock::now();
        // The script sets its trap before anything else and moves the finished id file into place,
        // so once the file exists the trap is active and the id is complete.
        while (!fs::exists(pids) &&
               std::chrono::steady_clock::now() - started < std::chrono::seconds(60)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(fs::exists(pids));
        endRunsUnderWay(c.grace);
        running.join();
        EXPECT_EQ(outcome, Outcome(Error::failed(c.signal, "")));
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(50));
        EXPECT_TRUE(test::processEnds(pidIn(pids)));
    }
}

TEST_F(ClaudeCLIGeneratorTest, GrandchildHoldingThePipesDoesNotHoldUpTheAnswer)
{
    const auto inGroup = dir / "in-group";
    const auto escaped = dir / "escaped";
    const auto started = std::chrono::steady_clock::now();
    // Both sleeps inherit the output pipes, so end of file would not come for 600 seconds. setsid
    // puts the second in a new session and therefore a new process group; exec keeps the process
    // id, so the number written is that of the sleep itself. The loop waits until that file has
    // content, because the test must end this process on its own.
    const auto outcome =
        run("sleep 600 &\necho $! > " + inGroup.string() + "\nsetsid sh -c 'echo $$ > " +
            escaped.string() + "; exec sleep 600' &\nwhile [ ! -s " + escaped.string() +
            " ]; do sleep 0.05; done\necho answer");
    EXPECT_EQ(outcome, Outcome(std::string("answer")));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
    // What stayed in the tool's group goes with it; one that left the group is not ours.
    EXPECT_TRUE(test::processEnds(pidIn(inGroup)));
    ::kill(pidIn(escaped), SIGKILL);
}

TEST_F(ClaudeCLIGeneratorTest, FloodsOfOutputAreCappedAndLargePromptsCannotDeadlock)
{
    // 64 MiB of answer: kept up to the cap, the rest read and dropped.
    auto outcome = run("head -c 67108864 /dev/zero | tr '\\000' a");
    ASSERT_TRUE(std::holds_alternative<std::string>(outcome));
    // Reading on past the cap matters: a tool left with a full pipe would block and never reach
    // its normal exit.
    EXPECT_EQ(std::get<std::string>(outcome).size(), 4u * 1024 * 1024);

    outcome = run("head -c 67108864 /dev/zero | tr '\\000' e >&2; exit 3");
    EXPECT_EQ(outcome, Outcome(Error::failed(3, std::string(500, 'e'))));

    // The tool answers at length before it reads its 8 MiB prompt.
    const std::string prompt(8 * 1024 * 1024, 'p');
    // Sending the whole prompt before reading would leave both sides blocked on full pipes. The
    // count from wc, 8 * 1024 * 1024 = 8388608, directly follows the last `a` and proves that the
    // entire prompt arrived.
    outcome = run("head -c 1048576 /dev/zero | tr '\\000' a\nwc -c", prompt);
    ASSERT_TRUE(std::holds_alternative<std::string>(outcome));
    EXPECT_TRUE(std::get<std::string>(outcome).ends_with("a8388608"));
}

TEST_F(ClaudeCLIGeneratorTest, ToolClosingItsInputEarlyDoesNotEndTheProgram)
{
    // The prompt is far larger than a pipe holds, so writing is still going on when the reader
    // disappears. That raises SIGPIPE, which by default would end the test program; the unread
    // prompt must not spoil the answer either.
    const std::string prompt(8 * 1024 * 1024, 'p');
    EXPECT_EQ(run("exec 0<&-\necho early", prompt), Outcome(std::string("early")));
}

class ClaudeToolLookupTest : public ::testing::Test {
protected:
    test::TempDir dir;
    fs::path home() const { return dir / "home"; }
};

TEST_F(ClaudeToolLookupTest, TriesTheHomePathsInOrderThenPath)
{
    // No such file exists, so the login shell cannot supply a result and hide a mistake in the
    // earlier steps.
    const auto noShell = (dir / "no-shell").string();
    const auto bin = dir / "bin";
    const auto onPath = script(bin / "claude", "exit 0");
    // From here each script added takes precedence over the last: PATH, then .claude/local, then
    // .local/bin.
    ClaudeToolSearch search{home().string(), "relative:" + bin.string(), noShell};
    EXPECT_EQ(ClaudeCLIGenerator::locate(search), onPath);

    const auto late = script(home() / ".claude/local/claude", "exit 0");
    EXPECT_EQ(ClaudeCLIGenerator::locate(search), late);
    const auto early = script(home() / ".local/bin/claude", "exit 0");
    EXPECT_EQ(ClaudeCLIGenerator::locate(search), early);

    // Not executable, or a folder: passed over.
    fs::permissions(early, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ClaudeCLIGenerator::locate(search), late);
    fs::remove(late);
    // Folders normally carry execute bits too, so a permission check alone would accept this one.
    fs::create_directories(late);
    EXPECT_EQ(ClaudeCLIGenerator::locate(search), onPath);

    // A relative PATH entry would resolve against the working folder.
    const auto cwd = fs::current_path();
    // Moving here makes relative/claude a real, executable file, so finding nothing proves the
    // entry was skipped. The folder is process-wide and has to be put back for later tests.
    fs::current_path(dir.path());
    script(dir / "relative" / "claude", "exit 0");
    search.path = "relative::";
    EXPECT_EQ(ClaudeCLIGenerator::locate(search), std::nullopt);
    fs::current_path(cwd);
}

TEST_F(ClaudeToolLookupTest, AsksTheLoginShellLast)
{
    const auto tool = script(dir / "elsewhere" / "claude", "exit 0");
    const auto calls = dir / "calls";
    // The shell exits with 9 unless asked exactly the expected question, and otherwise logs one
    // line per call. Each name yields a separate path, which matters because answers are kept: the
    // first case finds the tool, and the five after it must not be given that result.
    const auto shell = [&](const std::string &name, const std::string &body) {
        return script(dir / "shells" / name,
                      "[ \"$1\" = -lc ] && [ \"$2\" = 'command -v claude' ] || exit 9\necho x >> " +
                          calls.string() + "\n" + body)
            .string();
    };
    struct Case {
        const char *name;
        std::string body;
        std::optional<fs::path> found;
    };
    // A printed path counts only with status 0 and nothing before it. The calls file serves as the
    // non-executable one, as the shell has just created it by logging.
    const Case cases[] = {
        {"path and line break", "printf '%s\\n' " + tool.string(), tool},
        {"not executable", "echo " + (dir / "calls").string(), std::nullopt},
        {"status 1", "echo " + tool.string() + "; exit 1", std::nullopt},
        {"start-up noise before the path", "echo Welcome; echo " + tool.string(), std::nullopt},
        {"a name, not a path", "echo claude", std::nullopt},
        {"nothing", "exit 0", std::nullopt},
    };
    for (const auto &c : cases) {
        const ClaudeToolSearch search{home().string(), "", shell(c.name, c.body)};
        EXPECT_EQ(ClaudeCLIGenerator::locate(search), c.found) << c.name;
    }

    // The answer is kept for the life of the program.
    fs::remove(calls);
    // With the log removed first, two lookups through this new shell must leave a single `x`.
    const ClaudeToolSearch search{home().string(), "", shell("kept", "echo " + tool.string())};
    EXPECT_EQ(ClaudeCLIGenerator::locate(search), tool);
    EXPECT_EQ(ClaudeCLIGenerator::locate(search), tool);
    EXPECT_EQ(test::readBytes(calls), "x\n");
}

TEST_F(ClaudeToolLookupTest, LoginShellThatHangsIsGivenUp)
{
    const auto started = std::chrono::steady_clock::now();
    // exec turns the shell into the sleep, so there is one process to end and no child left
    // behind.
    const auto shell = script(dir / "slow-shell", "exec sleep 600");
    EXPECT_EQ(ClaudeCLIGenerator::locateViaLoginShell(shell.string()), std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
}

TEST_F(ClaudeToolLookupTest, ShellDefaultsToBinShWhenUnset)
{
    const auto saved = qgetenv("SHELL");
    qunsetenv("SHELL");
    EXPECT_EQ(ClaudeToolSearch::current().shell, "/bin/sh");
    qputenv("SHELL", "/usr/bin/fish");
    // The second call sees the new value, so current() must not keep what it read the first time.
    EXPECT_EQ(ClaudeToolSearch::current().shell, "/usr/bin/fish");
    qputenv("SHELL", saved);
}

TEST_F(ClaudeCLIGeneratorTest, GenerateAnswersOrFailsWithTheError)
{
    ClaudeCLIGenerator generator;
    generator.workingFolderRoot = root();
    generator.executableURL = script(dir / "claude", "cat >/dev/null; echo '{\"goal\": \"G.\"}'");
    EXPECT_EQ(test::awaitTask(generator.generate({"p", "m", std::chrono::seconds(30)})),
              "{\"goal\": \"G.\"}");

    // generate() throws the error that run() would return, with the line feed from echo trimmed
    // off the message.
    generator.executableURL = script(dir / "failing", "echo 'Invalid API key' >&2; exit 1");
    try {
        test::awaitTask(generator.generate({"p", "m", std::chrono::seconds(30)}));
        // Without this, a call that returned normally would skip the handler and the test would
        // pass.
        ADD_FAILURE() << "no failure";
    } catch (const Failure<ClaudeGenerationError> &failure) {
        EXPECT_EQ(failure.error(), Error::failed(1, "Invalid API key"));
    }
}

} // namespace
} // namespace morvane
