#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace morvane::test {

// One run of the real morvane-bridge binary.
struct BridgeRun {
    std::vector<std::string> arguments;
    // The child's whole environment; TZ=UTC is added unless given, so spool days are UTC days.
    std::vector<std::pair<std::string, std::string>> environment;
    std::string input;
    bool keepInputOpen = false; // standard input stays open, without data, until the run ends
    // A slow writer: the input goes in pieces of this size with a pause after each.
    std::size_t inputPieceBytes = 0;
    std::chrono::milliseconds inputPause{0};
    std::string inputFile; // when set, standard input is this file instead of `input`
    std::optional<rlim_t> fileSizeLimit;
    bool alarmBlocked = false; // the run inherits a signal mask that blocks SIGALRM
    std::string workingDirectory;
};

inline BridgeRun bridgeRun(std::vector<std::string> arguments,
                           std::vector<std::pair<std::string, std::string>> environment,
                           std::string input = {})
{
    BridgeRun run;
    run.arguments = std::move(arguments);
    run.environment = std::move(environment);
    run.input = std::move(input);
    return run;
}

struct BridgeResult {
    bool exitedNormally = false;
    int exitStatus = -1;
    std::string output;
    std::string errors;
    std::chrono::milliseconds elapsed{0};
    pid_t pid = -1;
};

class BridgeProcess {
public:
    explicit BridgeProcess(const BridgeRun &run);
    ~BridgeProcess();
    BridgeProcess(const BridgeProcess &) = delete;
    BridgeProcess &operator=(const BridgeProcess &) = delete;

    pid_t pid() const { return m_pid; }
    // Waits for the end of the run; a run still going after `limit` is killed.
    BridgeResult wait(std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    int m_errors = -1;
    bool m_keepInputOpen = false;
    std::string m_inputBytes;
    std::thread m_writer;
    std::chrono::steady_clock::time_point m_started;
    std::optional<BridgeResult> m_result;
};

BridgeResult runBridge(const BridgeRun &run);

} // namespace morvane::test
