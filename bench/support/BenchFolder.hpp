#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace morvane::bench {

// A fresh folder under the system's temporary folder, removed with its contents at the end.
class BenchFolder {
public:
    BenchFolder()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "morvane-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path = pattern;
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    BenchFolder(const BenchFolder &) = delete;
    BenchFolder &operator=(const BenchFolder &) = delete;

    std::filesystem::path path;
};

} // namespace morvane::bench
