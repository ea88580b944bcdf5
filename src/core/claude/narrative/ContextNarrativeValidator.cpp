#include "core/claude/narrative/ContextNarrativeValidator.hpp"

#include "core/text/Split.hpp"
#include "core/text/Text.hpp"

namespace morvane::ContextNarrativeValidator {

Vocabulary::Vocabulary(const ContextNarrativeManifest &manifest)
{
    // Each name is known whole and, under the project folder, project-relative too.
    const auto addWithRelative = [&](const std::string &candidate) {
        add(candidate);
        const auto relative = ContextNarrativeManifest::relative(candidate, manifest.projectPath);
        if (relative != candidate) {
            add(relative);
        }
    };
    for (const auto &path : manifest.projectFiles) {
        addWithRelative(path);
    }
    for (const auto &instruction : manifest.instructions) {
        addWithRelative(instruction.path);
    }
    for (const auto &file : manifest.files) {
        addWithRelative(file.path);
    }
    for (const auto &skill : manifest.skills) {
        addWithRelative(skill);
    }
    for (const auto &memory : manifest.memoryFiles) {
        addWithRelative(memory);
    }
    if (!manifest.projectPath.empty()) {
        addWithRelative(manifest.projectPath);
    }
    for (const auto &tool : manifest.toolNames) {
        m_terms.insert(text::lowercased(tool));
    }
    for (const auto &server : manifest.mcpServers) {
        m_terms.insert(text::lowercased(server));
    }
}

std::string Vocabulary::normalize(std::string_view name)
{
    std::string out = text::lowercased(name);
    std::string_view view = out;
    while (view.starts_with("./")) {
        view.remove_prefix(2);
    }
    while (view.size() >= 2 && view.ends_with('/')) {
        view.remove_suffix(1);
    }
    return std::string(view);
}

void Vocabulary::add(std::string_view name)
{
    const auto normal = normalize(name);
    if (normal.empty()) {
        return;
    }
    m_terms.insert(normal);
    m_paths.push_back(normal);

    const auto pieces = text::nonEmptyPieces(normal, '/');
    if (pieces.empty()) {
        return;
    }
    m_terms.emplace(pieces.back());
    if (pieces.size() < 2) {
        return;
    }
    std::string prefix = normal.starts_with('/') ? "/" : "";
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        if (i > 0) {
            prefix += '/';
        }
        prefix += pieces[i];
        m_terms.insert(prefix);
        m_paths.push_back(prefix);
    }
}

bool Vocabulary::contains(std::string_view reference) const
{
    const auto normal = normalize(reference);
    if (normal.empty()) {
        return false;
    }
    if (m_terms.contains(normal)) {
        return true;
    }
    const std::string suffix = "/" + normal;
    for (const auto &path : m_paths) {
        if (path.ends_with(suffix)) {
            return true;
        }
    }
    return false;
}

} // namespace morvane::ContextNarrativeValidator
