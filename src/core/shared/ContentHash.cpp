#include "core/shared/ContentHash.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace morvane {
namespace {

// SHA-256 (FIPS 180-4) over a byte string. Written here rather than taken from a crypto
// library: the hash is the program's only use of one, and loading such a library cost
// every start more than the hashing of a clip does.
constexpr std::array<std::uint32_t, 64> roundConstants{
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4,
    0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe,
    0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f,
    0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7,
    0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,
    0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b,
    0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116,
    0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
    0xc67178f2};

constexpr std::uint32_t rotateRight(std::uint32_t value, int bits)
{
    return (value >> bits) | (value << (32 - bits));
}

class Sha256 {
public:
    void update(std::string_view bytes)
    {
        m_length += bytes.size();
        while (!bytes.empty()) {
            const std::size_t taken = std::min(bytes.size(), m_block.size() - m_filled);
            std::memcpy(m_block.data() + m_filled, bytes.data(), taken);
            m_filled += taken;
            bytes.remove_prefix(taken);
            if (m_filled == m_block.size()) {
                compress();
                m_filled = 0;
            }
        }
    }

    std::array<unsigned char, 32> finish()
    {
        const std::uint64_t bits = static_cast<std::uint64_t>(m_length) * 8;
        m_block[m_filled++] = 0x80;
        if (m_filled > m_block.size() - 8) {
            std::memset(m_block.data() + m_filled, 0, m_block.size() - m_filled);
            compress();
            m_filled = 0;
        }
        std::memset(m_block.data() + m_filled, 0, m_block.size() - 8 - m_filled);
        for (int i = 0; i < 8; ++i) {
            m_block[m_block.size() - 1 - static_cast<std::size_t>(i)] =
                static_cast<unsigned char>(bits >> (8 * i));
        }
        compress();
        std::array<unsigned char, 32> digest{};
        for (std::size_t i = 0; i < m_state.size(); ++i) {
            for (std::size_t b = 0; b < 4; ++b) {
                digest[i * 4 + b] = static_cast<unsigned char>(m_state[i] >> (24 - 8 * b));
            }
        }
        return digest;
    }

private:
    void compress()
    {
        std::array<std::uint32_t, 64> w{};
        for (std::size_t i = 0; i < 16; ++i) {
            w[i] = static_cast<std::uint32_t>(m_block[i * 4]) << 24 |
                   static_cast<std::uint32_t>(m_block[i * 4 + 1]) << 16 |
                   static_cast<std::uint32_t>(m_block[i * 4 + 2]) << 8 |
                   static_cast<std::uint32_t>(m_block[i * 4 + 3]);
        }
        for (std::size_t i = 16; i < 64; ++i) {
            const std::uint32_t s0 =
                rotateRight(w[i - 15], 7) ^ rotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 =
                rotateRight(w[i - 2], 17) ^ rotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        auto [a, b, c, d, e, f, g, h] = m_state;
        for (std::size_t i = 0; i < 64; ++i) {
            const std::uint32_t s1 = rotateRight(e, 6) ^ rotateRight(e, 11) ^ rotateRight(e, 25);
            const std::uint32_t choice = (e & f) ^ (~e & g);
            const std::uint32_t t1 = h + s1 + choice + roundConstants[i] + w[i];
            const std::uint32_t s0 = rotateRight(a, 2) ^ rotateRight(a, 13) ^ rotateRight(a, 22);
            const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
            const std::uint32_t t2 = s0 + majority;
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        const std::array<std::uint32_t, 8> added{a, b, c, d, e, f, g, h};
        for (std::size_t i = 0; i < m_state.size(); ++i) {
            m_state[i] += added[i];
        }
    }

    std::array<std::uint32_t, 8> m_state{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::array<unsigned char, 64> m_block{};
    std::size_t m_filled = 0;
    std::size_t m_length = 0;
};

} // namespace

std::string contentHash(std::string_view text)
{
    Sha256 hash;
    hash.update(text);
    const auto digest = hash.finish();
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(digest.size() * 2);
    for (const unsigned char byte : digest) {
        out.push_back(hex[byte >> 4]);
        out.push_back(hex[byte & 0x0F]);
    }
    return out;
}

} // namespace morvane
