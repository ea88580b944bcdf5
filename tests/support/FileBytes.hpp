#pragma once

// Whole-file reads and writes of raw bytes for tests.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace morvane::test {

inline void writeBytes(const std::filesystem::path &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string readBytes(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace morvane::test
