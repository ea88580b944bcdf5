#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/claude/narrative/ContextNarrativeManifest.hpp"

namespace morvane::ContextNarrativeValidator {

// The names a manifest makes known: whole paths with their folders and file names, the
// same paths made project-relative, tool and server names. A generated reference is
// trusted only when the vocabulary knows it.
class Vocabulary {
public:
    explicit Vocabulary(const ContextNarrativeManifest &manifest);

    // Known when its normal form is a name, or the end of a known path after a "/".
    bool contains(std::string_view reference) const;

    // Lower case, every leading "./" and trailing "/" removed ("/" itself stays).
    static std::string normalize(std::string_view name);

    const std::unordered_set<std::string> &terms() const { return m_terms; }
    const std::vector<std::string> &paths() const { return m_paths; }

private:
    void add(std::string_view name);

    std::unordered_set<std::string> m_terms;
    std::vector<std::string> m_paths; // whole paths and folder prefixes, for suffix matches
};

} // namespace morvane::ContextNarrativeValidator
