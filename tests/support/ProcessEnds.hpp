#pragma once

// Waiting for a process the test did not start itself (a tool's child, a program's helper)
// to be gone.

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include <sys/types.h>

#include "support/FileBytes.hpp"

namespace morvane::test {

// True once the process is gone, or only a zombie waiting for its parent (or for whoever
// reaps orphans here) is left.
inline bool processEnds(pid_t pid, std::chrono::seconds within = std::chrono::seconds(20))
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < deadline) {
        if (::kill(pid, 0) != 0) {
            return true;
        }
        const auto stat = readBytes("/proc/" + std::to_string(pid) + "/stat");
        const auto close = stat.rfind(')');
        if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z') {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace morvane::test
