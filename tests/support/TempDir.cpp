/*
 * Ties a uniquely named folder to the life of one object.
 */
#include "support/TempDir.hpp"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace morvane::test {

TempDir::TempDir()
{
    // mkdtemp overwrites the six X in place, so the string must be writable and holds the real
    // path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "morvane-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    m_path = pattern;
}

TempDir::~TempDir()
{
    // With an error code, a failed removal cannot throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace morvane::test
