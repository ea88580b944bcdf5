#include "platform/settings/DefaultsMigration.hpp"

namespace morvane::StoreMigration {

std::vector<std::string> migrateDefaults(const UserDefaults &earlier, UserDefaults &current)
{
    std::vector<std::string> copied;
    Json missing = Json::object();
    const Json &values = earlier.dictionaryRepresentation();
    for (auto it = values.begin(); it != values.end(); ++it) {
        // A null reads as no value on either side: there is nothing to carry over.
        if (it.value().is_null() || current.object(it.key())) {
            continue;
        }
        missing[it.key()] = it.value();
        copied.push_back(it.key());
    }
    if (!copied.empty()) {
        current.setValues(missing);
    }
    return copied;
}

} // namespace morvane::StoreMigration
