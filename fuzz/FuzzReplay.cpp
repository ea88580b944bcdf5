// Runs every kept input of every fuzz target through it: the seeds, and the inputs of
// earlier findings, each of which once crashed or broke a sanitizer rule.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FuzzTarget.hpp"
#include "support/BuildPaths.hpp"

namespace morvane::fuzz {
namespace {

std::map<std::string, Function> &registry()
{
    static std::map<std::string, Function> targets;
    return targets;
}

std::vector<std::string> names()
{
    std::vector<std::string> out;
    for (const auto &[name, function] : registry()) {
        out.push_back(name);
    }
    return out;
}

std::vector<std::filesystem::path> keptInputs(const std::string &name)
{
    std::vector<std::filesystem::path> files;
    for (const char *kind : {"corpus", "regressions"}) {
        const auto folder =
            std::filesystem::path(morvane::build::sourceDirectory()) / "fuzz" / kind / name;
        std::error_code error;
        for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

class FuzzReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzReplay, KeptInputsPassThrough)
{
    const auto inputs = keptInputs(GetParam());
    // Every target starts from seeds; one without any would fuzz from nothing.
    EXPECT_FALSE(inputs.empty()) << GetParam();
    const auto function = registry().at(GetParam());
    for (const auto &file : inputs) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        function(bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(names()),
                         [](const auto &info) { return info.param; });

} // namespace

bool registerTarget(const char *name, Function function)
{
    registry().emplace(name, function);
    return true;
}

} // namespace morvane::fuzz
