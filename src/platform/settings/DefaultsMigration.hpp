#pragma once

#include <string>
#include <vector>

#include "platform/settings/UserDefaults.hpp"

namespace morvane::StoreMigration {

// Copies into `current` every setting of the earlier product's defaults that `current`
// has no value for, keeping its kind; returns the keys copied, in the earlier file's
// order. The earlier defaults are only read. Safe to repeat: a key once copied has a
// value and is left alone.
std::vector<std::string> migrateDefaults(const UserDefaults &earlier, UserDefaults &current);

} // namespace morvane::StoreMigration
