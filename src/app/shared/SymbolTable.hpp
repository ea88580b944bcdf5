#pragma once

// Where the image of a system symbol name comes from here: a freedesktop icon name of the
// icon theme, or an SVG of our own in the resources where the theme has no fitting icon.
// Brand assets ("brand.markdown", "brand.git", "brand.json", "brand.claude") are SVGs of
// our own too.

#include <optional>
#include <vector>

#include <QString>

namespace morvane {

struct SymbolSource {
    enum class Kind {
        theme,    // `name` is a freedesktop icon name
        resource, // `name` is a Qt resource path
    };
    Kind kind;
    QString name;

    bool operator==(const SymbolSource &) const = default;
};

namespace SymbolTable {

// The source of a symbol name; absent for a name the table does not know.
std::optional<SymbolSource> source(const QString &symbol);
// The source of a brand asset name; absent for any other name.
std::optional<SymbolSource> brandAsset(const QString &name);
// Every symbol name of the table, for checks.
std::vector<QString> symbols();

} // namespace SymbolTable

} // namespace morvane
