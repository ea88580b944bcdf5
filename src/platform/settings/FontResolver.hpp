#pragma once

#include <functional>
#include <map>
#include <optional>

#include <QString>
#include <QStringList>

#include "core/settings/AppFontCatalog.hpp"

namespace morvane {

// Which font families the machine has, and what to set text in when it lacks a face of the
// catalogues: the nearest installed family of the same category.
class FontResolver {
public:
    // The machine's families (QFontDatabase, over fontconfig), the bundled faces
    // (BundledFonts::installed()) and its generic sans, serif and monospace families.
    // Needs a QGuiApplication; built once, on the interface thread, which alone uses it.
    static const FontResolver &system();

    FontResolver(QStringList installedFamilies, std::map<AppFont::Category, QString> generics);

    bool isInstalled(const QString &family) const;
    // The installed family to use for a catalogue family: itself when installed; else the
    // first installed face of the same catalogue and category, in catalogue order; else,
    // for a Latin face, the generic family of its category. Absent for a family that is in
    // neither catalogue and not installed, and for a Hebrew face without an installed face
    // of its category (the platform's per-script fallback then sets Hebrew letters).
    std::optional<QString> resolve(const QString &family) const;
    // The catalogue category of a family name, if it is in either catalogue.
    static std::optional<AppFont::Category> category(const QString &family);

private:
    // The generic family of a category, asked for the first time a family of that category
    // falls back to it (asking fontconfig loads a face).
    using GenericLookup = std::function<QString(AppFont::Category)>;
    struct Asked {};
    FontResolver(Asked, QStringList installedFamilies, GenericLookup generics);

    const QString &generic(AppFont::Category category) const;

    QStringList m_installed;
    GenericLookup m_lookup;
    mutable std::map<AppFont::Category, QString> m_generics;
};

} // namespace morvane
