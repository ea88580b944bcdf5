/*
 * Finds a family that can really be used for a requested one. A request is checked against the
 * installed list, then against the faces of its own catalogue and category, and a Latin request
 * may end at a generic family. Generic families arrive either as a finished map or through a
 * lookup whose answers are kept in that same map, so even const calls can change the object, and
 * they do so without a lock.
 */
#include "platform/settings/FontResolver.hpp"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

#include "platform/settings/BundledFonts.hpp"
#include "platform/shared/QtText.hpp"

namespace morvane {
namespace {

bool inCatalogue(std::span<const AppFont> catalogue, const QString &family)
{
    for (const AppFont &font : catalogue) {
        if (toQString(font.family) == family) {
            return true;
        }
    }
    return false;
}

// The family fontconfig gives for a generic name and style hint ("serif" and so on).
QString genericFamily(const char *name, QFont::StyleHint hint)
{
    // QFontInfo reports the family that was matched, not the generic name that was asked for.
    QFont font(QString::fromLatin1(name));
    font.setStyleHint(hint);
    return QFontInfo(font).family();
}

} // namespace

const FontResolver &FontResolver::system()
{
    // The bundled faces count as installed before their files are registered: the font
    // made for one registers them (MorvaneFont::font).
    // The generic families are asked for only when needed: with the bundled faces installed
    // a start needs none of them.
    static const FontResolver resolver(
        Asked{}, QFontDatabase::families() + BundledFonts::installed().families(),
        [](AppFont::Category category) {
            switch (category) {
            case AppFont::Category::serif:
                return genericFamily("serif", QFont::Serif);
            case AppFont::Category::mono:
                return genericFamily("monospace", QFont::Monospace);
            case AppFont::Category::sans:
                break;
            }
            return genericFamily("sans-serif", QFont::SansSerif);
        });
    return resolver;
}

// No lookup is set here, so a category missing from `generics` becomes an empty string, which
// resolve() treats as having no fallback.
FontResolver::FontResolver(QStringList installedFamilies,
                           std::map<AppFont::Category, QString> generics)
    : m_installed(std::move(installedFamilies)), m_generics(std::move(generics))
{
}

FontResolver::FontResolver(Asked, QStringList installedFamilies, GenericLookup generics)
    : m_installed(std::move(installedFamilies)), m_lookup(std::move(generics))
{
}

const QString &FontResolver::generic(AppFont::Category category) const
{
    auto known = m_generics.find(category);
    if (known == m_generics.end()) {
        // An empty answer is stored too, so the lookup is asked once per category. Map entries do
        // not move on later insertions, so returned references stay valid.
        known = m_generics.emplace(category, m_lookup ? m_lookup(category) : QString()).first;
    }
    return known->second;
}

bool FontResolver::isInstalled(const QString &family) const
{
    // Case is ignored here but not in the catalogue comparisons: an oddly cased name can be
    // installed and still have no category.
    return m_installed.contains(family, Qt::CaseInsensitive);
}

std::optional<AppFont::Category> FontResolver::category(const QString &family)
{
    // The Latin catalogue comes first, so its category wins for a name listed in both.
    for (const auto catalogue : {AppFontCatalog::fonts(), HebrewFontCatalog::fonts()}) {
        for (const AppFont &font : catalogue) {
            if (toQString(font.family) == family) {
                return font.category;
            }
        }
    }
    return std::nullopt;
}

std::optional<QString> FontResolver::resolve(const QString &family) const
{
    if (isInstalled(family)) {
        // The caller's spelling is returned, not the one in the installed list.
        return family;
    }
    const auto wanted = category(family);
    if (!wanted) {
        return std::nullopt;
    }
    const bool hebrew = inCatalogue(HebrewFontCatalog::fonts(), family);
    for (const AppFont &font : hebrew ? HebrewFontCatalog::fonts() : AppFontCatalog::fonts()) {
        if (font.category == *wanted && isInstalled(toQString(font.family))) {
            return toQString(font.family);
        }
    }
    if (hebrew) {
        return std::nullopt;
    }
    const QString &fallback = generic(*wanted);
    if (fallback.isEmpty()) {
        return std::nullopt;
    }
    return fallback;
}

} // namespace morvane
