#pragma once

// How an open file is shown by default, and the key its parsed document is cached under.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/files/TextFile.hpp"
#include "core/parsing/ContentFormat.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane::FileDocumentRule {

// The key a file's parsed document is cached under: the file and the exact text parsed.
struct CacheKey {
    Uuid id;
    std::string buffer;

    bool operator==(const CacheKey &) const = default;
};

// A key over a text held elsewhere: looking a document up copies nothing.
struct CacheKeyView {
    CacheKeyView(const Uuid &id, std::string_view buffer) : id(id), buffer(buffer) {}
    CacheKeyView(const CacheKey &key) : id(key.id), buffer(key.buffer) {}

    Uuid id;
    std::string_view buffer;
};

// Hashes the file, the text's length and a sample of its bytes, never the whole of a long
// text: a look-up then costs one comparison with the entry found. Both take a CacheKeyView
// for a CacheKey.
struct CacheKeyHash {
    using is_transparent = void;
    std::size_t operator()(const CacheKeyView &key) const noexcept;
};
struct CacheKeyEqual {
    using is_transparent = void;
    bool operator()(const CacheKeyView &a, const CacheKeyView &b) const noexcept
    {
        return a.id == b.id && a.buffer == b.buffer;
    }
};

// Markdown and Claude responses open as rendered documents.
bool opensRendered(ContentFormat format);

// document when the file's format opens rendered, otherwise text; never raw.
DisplayMode defaultDisplayMode(const TextFile &file);

} // namespace morvane::FileDocumentRule
