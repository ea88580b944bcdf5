#pragma once

// A settings store over user defaults kept in a temporary folder.

#include <memory>

#include "app/settings/SettingsStore.hpp"
#include "platform/settings/UserDefaults.hpp"
#include "support/TempDir.hpp"

namespace morvane::test {

class TestSettings {
public:
    SettingsStore &store() { return m_store; }

private:
    TempDir m_folder;
    UserDefaults m_defaults{m_folder / "defaults.json"};
    SettingsStore m_store{m_defaults};
};

} // namespace morvane::test
