// The program as the desktop starts it: one instance per user, and the termination
// signals ending it through its own quit path.

#include <atomic>
#include <csignal>
#include <fstream>
#include <thread>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/claude/ingest/LocalSocket.hpp"
#include "platform/shared/BuildVersion.hpp"
#include "support/BuildPaths.hpp"
#include "support/Fixtures.hpp"
#include "support/ProcessEnds.hpp"
#include "support/TempDir.hpp"
#include "ui/shell/SingleInstance.hpp"

namespace morvane::test::program_process_test {
namespace {

// Milliseconds, the unit QProcess's waits and QTest::qWaitFor take. A wait returns as soon as its
// condition holds, so the generous bound costs time only when a test fails.
constexpr int deadline = 30'000;

// A program run over a home folder of its own, drawn off screen.
struct Program {
    // The child gets a copy of the test's environment with its home, data and config folders moved
    // under `home`, so its lock, socket and spool stay apart from those of the user running the
    // tests. `process.start` does not wait for the program, so callers wait for the start or the
    // end themselves. Declare the TempDir before the Program: locals are destroyed in reverse
    // order, so the process is gone before its folder object.
    explicit Program(const TempDir &home, QStringList arguments = {})
    {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", QString::fromStdString(home.path().string()));
        environment.insert("XDG_DATA_HOME", QString::fromStdString((home / "data").string()));
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString((home / "config").string()));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.remove("DISPLAY");
        process.setProcessEnvironment(environment);
        process.start(QString::fromUtf8(build::programPath()), arguments);
    }
    // A failed ASSERT returns from the test early, and some tests leave a program running on
    // purpose; either way it is ended here. Waiting after the kill reaps the process before the
    // test goes on.
    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(deadline);
        }
    }
    QProcess process;
};

// Has to agree with the XDG_DATA_HOME that Program sets: the tests look here for the socket and
// the lock, and put the spool here before a start.
std::filesystem::path supportFolder(const TempDir &home)
{
    return home / "data" / "Morvane";
}

// Looks only for the socket's file and does not connect. A file left by an earlier program over
// the same home would satisfy it at once, so a test that starts a second one there removes the
// file first.
bool waitUntilListening(const TempDir &home)
{
    return QTest::qWaitFor(
        [&] { return std::filesystem::exists(supportFolder(home) / SingleInstance::socketName); },
        deadline);
}

TEST(ProgramProcess, ASecondStartHandsItsFilesToTheFirstAndEnds)
{
    TempDir home;
    Program first(home);
    ASSERT_TRUE(first.process.waitForStarted(deadline));
    // Without this wait the second program could be the first to claim the folder, and the roles
    // would be swapped.
    ASSERT_TRUE(waitUntilListening(home));

    Program second(home, {QString::fromStdString((home / "notes.md").string())});
    ASSERT_TRUE(second.process.waitForFinished(deadline));
    EXPECT_EQ(second.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process.exitCode(), 0);
    // What is checked is how the two processes fare; that the file list itself arrives is checked
    // on SingleInstance directly, further down.
    EXPECT_EQ(first.process.state(), QProcess::Running);
}

TEST(ProgramProcess, TerminationSignalsQuitThroughTheQuitPath)
{
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        // Each signal gets a fresh home and program, so nothing left by one round can decide the
        // next.
        TempDir home;
        Program program(home);
        ASSERT_TRUE(program.process.waitForStarted(deadline));
        ASSERT_TRUE(waitUntilListening(home));
        ::kill(static_cast<pid_t>(program.process.processId()), number);
        ASSERT_TRUE(program.process.waitForFinished(deadline)) << number;
        // Killed by the signal, the process would end abnormally without writing anything.
        EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit) << number;
        EXPECT_EQ(program.process.exitCode(), 0) << number;
        // The lock went with it: the next start is the one instance.
        std::filesystem::remove(supportFolder(home) / SingleInstance::socketName);
        Program next(home);
        ASSERT_TRUE(next.process.waitForStarted(deadline));
        ASSERT_TRUE(waitUntilListening(home));
        // The test process tries for the lock itself. Being refused shows that `next` holds it,
        // and so that the program ended by the signal had let it go.
        EXPECT_FALSE(SingleInstance::acquire(supportFolder(home)));
        EXPECT_EQ(next.process.state(), QProcess::Running);
    }
}

// A quit while `claude` writes a summary ends the run with the program: neither waits out
// the run's 45-second time-out, the process invisible meanwhile.
TEST(ProgramProcess, QuittingEndsASummaryBeingWrittenInsteadOfWaitingForIt)
{
    TempDir home;
    const auto pidFile = home / "claude.pid";
    const auto tool = home / ".local" / "bin" / "claude";
    std::filesystem::create_directories(tool.parent_path());
    // The pid is written to a temporary name and then renamed, so once `claude.pid` exists it is
    // complete and the wait below cannot read it half written. `exec` keeps the shell's pid, so
    // the number in the file is that of the `sleep` itself, which lasts far longer than the waits
    // in this test.
    std::ofstream(tool) << "#!/bin/sh\necho $$ > '" << pidFile.string() << ".tmp'\nmv '"
                        << pidFile.string() << ".tmp' '" << pidFile.string()
                        << "'\nexec sleep 600\n";
    // A file made by ofstream is not executable; without this the script could not be run as a
    // program.
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);

    // A session that started and ended while the program was not running, as the bridge
    // spools it: read in at the start, its end asks for a summary.
    const auto hooks = readFixtureLines("claude-code/hook-payloads.ndjson");
    const auto spool = supportFolder(home) / "spool";
    std::filesystem::create_directories(spool);
    std::filesystem::permissions(supportFolder(home), std::filesystem::perms::owner_all);
    std::filesystem::permissions(spool, std::filesystem::perms::owner_all);
    {
        const auto now =
            std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        // The enclosing block closes this stream, so both lines are flushed to the file before the
        // program starts.
        std::ofstream lines(spool / "session.ndjson");
        for (const auto &line : {hooks.front(), hooks.back()}) {
            // `std::fixed` matters: by default a stream prints six significant digits, so
            // 1700000123.5 would come out as 1.7e+09 and the time would be lost. `dump()` without
            // an indent escapes line breaks, which keeps each record on one line, as the format
            // needs.
            lines << R"({"v":1,"event":"hook","receivedAt":)" << std::fixed << now
                  << R"(,"payload":)" << nlohmann::json(line).dump() << "}\n";
        }
    }
    std::filesystem::permissions(spool / "session.ndjson", std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_write);

    Program program(home);
    ASSERT_TRUE(program.process.waitForStarted(deadline));
    // Waits for the tool's pid instead of the socket, so the signal is sent while the tool is
    // known to be running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(pidFile); }, deadline));
    std::ifstream in(pidFile);
    pid_t toolPid = 0;
    in >> toolPid;
    // A failed read leaves 0 here, which is no tool's pid, so the test stops before it looks for
    // the wrong process.
    ASSERT_GT(toolPid, 0);

    ::kill(static_cast<pid_t>(program.process.processId()), SIGTERM);
    // The 30-second deadline is shorter than the run's 45-second time-out, so a program that
    // waited the run out would fail here.
    ASSERT_TRUE(program.process.waitForFinished(deadline));
    EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process.exitCode(), 0);
    // Left alone, the tool would sleep for 600 seconds; ending within 30 means it was ended along
    // with the program.
    EXPECT_TRUE(processEnds(toolPid, std::chrono::seconds(30)));
}

TEST(ProgramProcess, AnUnwritableDataFolderIsNamedWithItsReasonNotTakenForAnotherInstance)
{
    TempDir home;
    // The data folder's parent is a file: nothing can be made or written there, whoever
    // runs the test.
    std::ofstream(home / "data") << "not a folder";
    Program program(home);
    ASSERT_TRUE(program.process.waitForStarted(deadline));
    // Making `data/Morvane` below a regular file fails with ENOTDIR, and "Not a directory" is the
    // system's text for that error.
    const std::string expected = "Morvane cannot write to its data folder " +
                                 supportFolder(home).string() + ": Not a directory.";
    std::string errors;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Each read takes what has arrived so far out of the process's buffer, and the message
            // may come in pieces, so the pieces are gathered and the whole is searched.
            errors += program.process.readAllStandardError().toStdString();
            return errors.find(expected) != std::string::npos;
        },
        deadline))
        << errors;
    EXPECT_EQ(errors.find("already running"), std::string::npos);
    // The message waits on screen for the user; a quit request closes it.
    EXPECT_EQ(program.process.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(program.process.processId()), SIGTERM);
    ASSERT_TRUE(program.process.waitForFinished(deadline));
    EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit);
    // The quit is orderly, but the code still reports the failure: 1, where a program that had
    // started properly ends with 0.
    EXPECT_EQ(program.process.exitCode(), 1);
}

TEST(SingleInstance, TellsAnUnusableFolderFromAHeldLock)
{
    TempDir support;
    // `held` has to live to the end of the test, as it keeps the lock. The second claim is refused
    // although it comes from the same process.
    auto held = SingleInstance::claim(support.path());
    ASSERT_TRUE(held.instance);
    EXPECT_FALSE(held.folderFailure);
    const auto second = SingleInstance::claim(support.path());
    EXPECT_FALSE(second.instance);
    EXPECT_TRUE(second.heldElsewhere);
    EXPECT_FALSE(second.folderFailure);

    std::ofstream(support / "file") << "x";
    const auto unusable = SingleInstance::claim(support / "file" / "Morvane");
    EXPECT_FALSE(unusable.instance);
    EXPECT_FALSE(unusable.heldElsewhere);
    EXPECT_EQ(unusable.folderFailure, "Not a directory");
    EXPECT_EQ(SingleInstance::folderFailureMessage("/d/Morvane", "Read-only file system"),
              "Morvane cannot write to its data folder /d/Morvane: Read-only file system.");

    // A lock file that cannot be opened for writing while its holder runs is still a
    // running instance.
    if (::geteuid() != 0) {
        ::chmod((support / SingleInstance::lockName).c_str(), 0400);
        // Mode 0400 takes away the owner's right to write. Root is not bound by permission bits,
        // so the case would prove nothing there and is skipped.
        const auto readOnlyLock = SingleInstance::claim(support.path());
        EXPECT_TRUE(readOnlyLock.heldElsewhere);
        ::chmod((support / SingleInstance::lockName).c_str(), 0600);
    }
}

TEST(ProgramProcess, VersionPrintsTheBuildVersionAndEndsWithoutStarting)
{
    TempDir home;
    Program program(home, {QStringLiteral("--version")});
    ASSERT_TRUE(program.process.waitForFinished(deadline));
    EXPECT_EQ(program.process.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(program.process.readAllStandardOutput()),
              QStringLiteral("Morvane %1\n").arg(BuildVersion::version()));
    // The comparison above takes its expected text from BuildVersion too, so an empty version on
    // both sides would pass it; this check and the next rule out such values.
    EXPECT_FALSE(BuildVersion::version().isEmpty());
    EXPECT_NE(BuildVersion::version(), QStringLiteral("0"));
    EXPECT_FALSE(std::filesystem::exists(supportFolder(home) / SingleInstance::socketName));
}

TEST(SingleInstance, TheHolderHearsTheFilesAndARequestToShowTheWindow)
{
    TempDir support;
    auto instance = SingleInstance::acquire(support.path());
    ASSERT_TRUE(instance);
    EXPECT_FALSE(SingleInstance::acquire(support.path()));

    std::vector<std::vector<std::string>> opened;
    int reopened = 0;
    QObject::connect(instance.get(), &SingleInstance::openRequested,
                     [&](const std::vector<std::string> &files) { opened.push_back(files); });
    QObject::connect(instance.get(), &SingleInstance::reopenRequested, [&] { ++reopened; });
    // The line break inside the first path checks that a request does not split paths at line
    // ends. A list with files arrives as `openRequested`, an empty one as `reopenRequested`.
    ASSERT_TRUE(SingleInstance::handOff(support.path(), {"/tmp/a line\nbreak.md", "/tmp/b.md"}));
    ASSERT_TRUE(SingleInstance::handOff(support.path(), {}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 1 && reopened == 1; }, deadline));
    EXPECT_EQ(opened[0], (std::vector<std::string>{"/tmp/a line\nbreak.md", "/tmp/b.md"}));

    // Destroying the holder releases the lock, so the same folder can be claimed again at once.
    instance.reset();
    EXPECT_TRUE(SingleInstance::acquire(support.path()));
}

TEST(SingleInstance, ReplacesALeftOverSocketAndDropsBrokenOrOversizedRequests)
{
    TempDir support;
    // What a process that is gone left at the socket's path.
    std::ofstream(support / SingleInstance::socketName) << "left over";
    auto instance = SingleInstance::acquire(support.path());
    ASSERT_TRUE(instance);

    std::vector<std::vector<std::string>> opened;
    int reopened = 0;
    QObject::connect(instance.get(), &SingleInstance::openRequested,
                     [&](const std::vector<std::string> &files) { opened.push_back(files); });
    QObject::connect(instance.get(), &SingleInstance::reopenRequested, [&] { ++reopened; });
    // Writes raw bytes to the socket, since `handOff` takes a list of files and could not send a
    // malformed request. An ASSERT in here leaves only the lambda, not the test.
    const auto send = [&](const std::string &bytes) {
        auto connection = LocalSocket::connectTo(
            (support / SingleInstance::socketName).string(), std::chrono::seconds(5));
        ASSERT_TRUE(connection);
        // The holder reads on this thread's event loop while another thread writes: a large
        // request does not fit in the socket's buffer.
        std::atomic<bool> done = false;
        std::thread writer([&] {
            LocalSocket::sendAll(*connection, bytes);
            connection->reset();
            done = true;
        });
        // An EXPECT, because an ASSERT would return past the join below, and destroying a thread
        // that is still joinable terminates the process. The writer also uses `connection` and
        // `done` by reference, so it must end before they do.
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, deadline));
        writer.join();
    };
    send(R"({"open": ["/tmp/cut)");
    // Well-formed JSON, so only its size can get it dropped: 1,048,576 letters and 14 characters
    // around them make 1,048,590 bytes.
    send(R"({"open": [")" + std::string(1 << 20, 'x') + R"("]})");
    send("not a request");
    ASSERT_TRUE(SingleInstance::handOff(support.path(), {"/tmp/after.md"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 1; }, deadline));
    // Anything the dropped requests would have caused comes before the last one.
    QTest::qWait(50);
    // The wait above stops the moment one request is in, so the count is taken again after the
    // loop has turned a little longer. A broken request mistaken for an empty one would show in
    // `reopened`.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::vector<std::string>{"/tmp/after.md"});
    EXPECT_EQ(reopened, 0);
}

} // namespace
} // namespace morvane::test::program_process_test
