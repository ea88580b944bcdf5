#pragma once

// The user defaults: a typed key-value store of preferences kept as one JSON object in
// $XDG_CONFIG_HOME/<domain>/defaults.json. The file is read once, when the object is
// built; every write updates the memory copy and rewrites the file atomically (temporary
// sibling, fsync, rename). Reads keep the stored kinds apart: a stored false is not an
// absent key, and an integer is not a floating value.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codable/Codable.hpp"

namespace morvane {

class UserDefaults {
public:
    // The program's own domain.
    static constexpr const char *standardDomain = "Morvane";
    // The domain of the earlier product, whose keys the store migration copies over.
    static constexpr const char *earlierDomain = "Ulvar";

    // $XDG_CONFIG_HOME/<domain>/defaults.json (~/.config when the variable is unset).
    static std::filesystem::path fileForDomain(std::string_view domain);
    static std::unique_ptr<UserDefaults> standard();
    static std::unique_ptr<UserDefaults> earlier();

    // Reads the file when it exists; builds nothing on disk until the first write.
    explicit UserDefaults(std::filesystem::path file);

    const std::filesystem::path &file() const { return m_file; }

    // The stored value, or absent when the key is missing, null or a non-finite number.
    std::optional<Json> object(std::string_view key) const;
    // Every key and value, in stored order.
    const Json &dictionaryRepresentation() const { return m_values; }

    // Loose views: an absent or unusable value reads as false or 0. Booleans, numbers and
    // number texts convert between each other ("yes" and "true" count as true).
    bool boolean(std::string_view key) const;
    std::int64_t integer(std::string_view key) const;
    double number(std::string_view key) const;

    // Typed views: the value only when it is of that kind. An integer is a number with an
    // exact integer value; a list of texts needs every element to be a text.
    std::optional<bool> typedBoolean(std::string_view key) const;
    std::optional<std::int64_t> typedInteger(std::string_view key) const;
    std::optional<double> typedNumber(std::string_view key) const;
    std::optional<std::string> text(std::string_view key) const;
    std::optional<std::vector<std::string>> textList(std::string_view key) const;

    // Writes. A non-finite number is stored as null, which reads as absent.
    void setBoolean(std::string_view key, bool value);
    void setInteger(std::string_view key, std::int64_t value);
    void setNumber(std::string_view key, double value);
    void setText(std::string_view key, std::string_view value);
    void setTextList(std::string_view key, const std::vector<std::string> &value);
    void setObject(std::string_view key, Json value);
    // Several keys in one write of the file.
    void setValues(const Json &keysAndValues);
    void remove(std::string_view key);

    // False when the last write could not be saved to disk (the memory copy still holds
    // the value).
    bool lastWriteSucceeded() const { return m_lastWriteSucceeded; }

private:
    void load();
    void persist();

    std::filesystem::path m_file;
    Json m_values = Json::object();
    bool m_unreadableOnDisk = false;
    bool m_lastWriteSucceeded = true;
};

} // namespace morvane
