/*
 * Finds fixture files under the folder the build names; the line reader goes through the
 * whole-file reader, so a missing file throws from both.
 */
#include "support/BuildPaths.hpp"
#include "support/Fixtures.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace morvane::test {

std::filesystem::path fixturesDir()
{
    return build::fixturesDirectory();
}

std::string readFixture(const std::filesystem::path &relative)
{
    std::ifstream in(fixturesDir() / relative, std::ios::binary);
    if (!in) {
        throw std::runtime_error("missing fixture " + relative.string());
    }
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> readFixtureLines(const std::filesystem::path &relative)
{
    std::istringstream in(readFixture(relative));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // Only the newline is cut off, so a line holding a lone carriage return still counts.
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

} // namespace morvane::test
