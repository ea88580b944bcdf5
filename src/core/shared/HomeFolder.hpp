#pragma once

#include <string>

namespace morvane {

// The current user's home folder without a trailing "/": $HOME when it is an absolute path,
// else (unset, empty or relative) the password database's entry; empty when neither is known (a
// home folder of "/" gives the empty text too, so "<home>/..." tests keep working).
std::string currentHomeFolder();

} // namespace morvane
