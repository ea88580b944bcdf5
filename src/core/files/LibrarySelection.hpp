#pragma once

// What the library shows: a clip or an open file, and the order the keyboard walks them.

#include <cstddef>
#include <functional>
#include <vector>

#include "core/shared/Uuid.hpp"

namespace morvane {

struct LibrarySelection {
    enum class Kind {
        clip,
        file,
    };
    Kind kind = Kind::clip;
    Uuid id;

    static LibrarySelection clip(Uuid id) { return {Kind::clip, id}; }
    static LibrarySelection file(Uuid id) { return {Kind::file, id}; }

    bool isFile() const { return kind == Kind::file; }
    bool isClip() const { return kind == Kind::clip; }

    bool operator==(const LibrarySelection &) const = default;
};

namespace LibrarySelectionRule {

// Every open file in order, then every clip in order: files always come first.
std::vector<LibrarySelection> combined(const std::vector<Uuid> &files,
                                       const std::vector<Uuid> &clips);

} // namespace LibrarySelectionRule
} // namespace morvane

template <> struct std::hash<morvane::LibrarySelection> {
    std::size_t operator()(const morvane::LibrarySelection &selection) const noexcept
    {
        return std::hash<morvane::Uuid>{}(selection.id) * 2 +
               (selection.kind == morvane::LibrarySelection::Kind::file ? 1 : 0);
    }
};
