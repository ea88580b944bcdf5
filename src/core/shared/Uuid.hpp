#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// A 128-bit UUID, written as 36-character hyphenated upper-case hexadecimal text.
class Uuid {
public:
    Uuid() = default; // the nil UUID
    explicit Uuid(const std::array<std::uint8_t, 16> &bytes) : m_bytes(bytes) {}

    // A fresh random UUID.
    static Uuid generate();
    // Parses hyphenated hexadecimal text in either case; absent for anything else.
    static std::optional<Uuid> parse(std::string_view text);

    std::string toString() const;
    const std::array<std::uint8_t, 16> &bytes() const { return m_bytes; }
    bool isNil() const;

    auto operator<=>(const Uuid &) const = default;
    // Two words compared in place: ids are compared by the hundred thousand (a library's
    // clips placed again after each change), where a call to memcmp per id showed.
    bool operator==(const Uuid &other) const
    {
        std::uint64_t mine[2];
        std::uint64_t theirs[2];
        std::memcpy(mine, m_bytes.data(), sizeof mine);
        std::memcpy(theirs, other.m_bytes.data(), sizeof theirs);
        return ((mine[0] ^ theirs[0]) | (mine[1] ^ theirs[1])) == 0;
    }

private:
    std::array<std::uint8_t, 16> m_bytes{};
};

} // namespace morvane

template <>
struct std::hash<morvane::Uuid> {
    std::size_t operator()(const morvane::Uuid &uuid) const noexcept
    {
        std::size_t h = 0;
        for (auto b : uuid.bytes()) {
            h = h * 131 + b;
        }
        return h;
    }
};
