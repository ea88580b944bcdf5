#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace morvane::test {

// The folder of recorded fixtures (tests/fixtures).
std::filesystem::path fixturesDir();

// The whole content of a fixture file, given relative to the fixtures folder.
std::string readFixture(const std::filesystem::path &relative);

// The non-empty lines of a fixture file (for NDJSON fixtures).
std::vector<std::string> readFixtureLines(const std::filesystem::path &relative);

} // namespace morvane::test
