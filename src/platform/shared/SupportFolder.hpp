#pragma once

#include <filesystem>

namespace morvane {

// The application support folder for this user, from the environment (see
// supportFolderPath), created with mode 0700 when missing.
std::filesystem::path applicationSupportFolder();

// The folder of the user-defaults files (see configFolderPath); not created here.
std::filesystem::path applicationConfigFolder();

} // namespace morvane
