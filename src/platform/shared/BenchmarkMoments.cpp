/*
 * Appends timestamped lines to a file chosen through the environment. The first call of `enabled`
 * or `note` opens it, and both use that one descriptor from then on.
 */
#include "platform/shared/BenchmarkMoments.hpp"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>

namespace morvane::BenchmarkMoments {

namespace {

int momentsFile()
{
    // A static's initializer runs once even when threads race to it, so changing the variable
    // after the first call has no effect.
    static const int fd = [] {
        const char *path = std::getenv(fileVariable);
        if (path == nullptr || *path == '\0') {
            return -1;
        }
        return ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    }();
    return fd;
}

} // namespace

bool enabled()
{
    return momentsFile() >= 0;
}

void note(const char *name)
{
    const int fd = momentsFile();
    if (fd < 0) {
        return;
    }
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    char line[128];
    const int length = std::snprintf(line, sizeof line, "%s %lld\n", name,
                                     static_cast<long long>(now.tv_sec) * 1'000'000'000LL +
                                         now.tv_nsec);
    // `snprintf` returns the length before truncation, so the minimum caps the write at the 127
    // characters `line` can hold.
    if (length > 0) {
        // One write per line: O_APPEND keeps the lines whole.
        [[maybe_unused]] const auto written =
            ::write(fd, line, static_cast<std::size_t>(std::min<int>(length, sizeof line - 1)));
    }
}

} // namespace morvane::BenchmarkMoments
