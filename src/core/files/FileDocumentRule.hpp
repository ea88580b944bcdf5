#pragma once

// How an open file is shown by default, and the key its parsed document is cached under.

#include <cstddef>
#include <functional>
#include <string>

#include "core/files/TextFile.hpp"
#include "core/parsing/ContentFormat.hpp"
#include "core/shared/Uuid.hpp"

namespace morvane::FileDocumentRule {

struct CacheKey {
    Uuid id;
    std::string buffer;

    bool operator==(const CacheKey &) const = default;
};

// Markdown and Claude responses open as rendered documents.
bool opensRendered(ContentFormat format);

// document when the file's format opens rendered, otherwise text; never raw.
DisplayMode defaultDisplayMode(const TextFile &file);

} // namespace morvane::FileDocumentRule

template <> struct std::hash<morvane::FileDocumentRule::CacheKey> {
    std::size_t operator()(const morvane::FileDocumentRule::CacheKey &key) const noexcept
    {
        return std::hash<morvane::Uuid>{}(key.id) ^ (std::hash<std::string>{}(key.buffer) << 1);
    }
};
