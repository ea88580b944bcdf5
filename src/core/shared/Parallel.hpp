#pragma once

// Splitting a large job among a few threads, each taking at least a given share of it.

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace morvane {

// How many threads share a job of `items`, each taking at least `least` of them.
inline std::size_t workersFor(std::size_t items, std::size_t least)
{
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(items / least, 1, std::min<std::size_t>(cores, 8));
}

// Calls work(begin, end) over consecutive ranges covering [0, items), the first on the
// calling thread and the rest on threads of their own, and returns when all have returned.
template <typename Work> void inParts(std::size_t items, std::size_t least, const Work &work)
{
    const std::size_t parts = workersFor(items, least);
    const auto bound = [&](std::size_t part) { return items * part / parts; };
    std::vector<std::thread> threads;
    threads.reserve(parts - 1);
    for (std::size_t part = 1; part < parts; ++part) {
        threads.emplace_back([&work, begin = bound(part), end = bound(part + 1)] {
            work(begin, end);
        });
    }
    work(0, bound(1));
    for (auto &thread : threads) {
        thread.join();
    }
}

} // namespace morvane
