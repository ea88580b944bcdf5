#pragma once

// Runs one child program to its end with a time limit. The child is started from an
// argument list (never through a shell string) as the leader of a process group of its
// own, so that a time-out reaches everything it started: the group gets SIGTERM, then
// SIGKILL 2 seconds later. The run never waits for the pipes to reach their end once the
// child has gone, so a grandchild that keeps them open cannot hold it up; what the
// child's group leaves running is killed. Each output is kept up to a limit and the rest
// is read and dropped, so a flood of output neither fills memory nor stalls the child.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace morvane {

struct ProcessRequest {
    std::filesystem::path program;
    std::vector<std::string> arguments;
    // Absent: the caller's working folder.
    std::optional<std::filesystem::path> workingFolder;
    // Written to standard input while the outputs are read, then closed. Absent: standard
    // input is the caller's.
    std::optional<std::string> input;
    // False: standard error goes to the null device.
    bool capturesErrorOutput = true;
    std::chrono::duration<double> timeout{0};
    std::size_t outputLimit = 4 * 1024 * 1024; // bytes kept of each output
};

struct ProcessResult {
    enum class Ending {
        exited,        // the child ended by itself (or by a signal someone else sent)
        failedToStart, // it could not be started
        timedOut,      // the time limit passed; the group was ended
    };
    Ending ending = Ending::failedToStart;
    // The exit status; the signal's number when a signal ended the child.
    int status = 0;
    std::string standardOutput; // raw bytes, at most `outputLimit`
    std::string standardError;
};

// Blocks the calling thread (any thread) until the run is over, running a local event
// loop meanwhile. Writing to a child that has closed its input fails quietly.
ProcessResult runProcess(const ProcessRequest &request);

// Ends every run under way, from any thread but the runs' own: each child's group gets
// SIGTERM, and SIGKILL once `grace` has passed without every run over. Returns when every
// run is over, or a `grace` after the SIGKILL. For the quit: no child outlives the program,
// and no run (a generation may have 45 seconds to go) holds the process once its window has
// gone.
void endRunsUnderWay(std::chrono::milliseconds grace);

} // namespace morvane
