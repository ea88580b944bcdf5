#include "FuzzTarget.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/settings/UserDefaults.hpp"

using namespace morvane;

namespace {

// A file of this process's own, rewritten for every input.
const std::filesystem::path &scratchFile()
{
    static const std::filesystem::path file = [] {
        const auto folder = std::filesystem::temp_directory_path() /
                            ("morvane-fuzz-defaults-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        return folder / "defaults.json";
    }();
    return file;
}

} // namespace

// The user defaults file, which the user may edit by hand: read, then every view of a key.
MORVANE_FUZZ_TARGET(user_defaults)
{
    {
        std::ofstream out(scratchFile(), std::ios::binary | std::ios::trunc);
        out.write(input.data(), static_cast<std::streamsize>(input.size()));
    }
    const UserDefaults defaults(scratchFile());
    const auto &values = defaults.dictionaryRepresentation();
    if (!values.is_object()) {
        return;
    }
    for (auto it = values.begin(); it != values.end(); ++it) {
        const std::string &key = it.key();
        defaults.object(key);
        defaults.boolean(key);
        defaults.integer(key);
        defaults.number(key);
        defaults.typedBoolean(key);
        defaults.typedInteger(key);
        defaults.typedNumber(key);
        defaults.text(key);
        defaults.textList(key);
    }
}
