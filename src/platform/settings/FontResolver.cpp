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
    QFont font(QString::fromLatin1(name));
    font.setStyleHint(hint);
    return QFontInfo(font).family();
}

} // namespace

const FontResolver &FontResolver::system()
{
    // The bundled faces count as installed before their files are registered: the font
    // made for one registers them (MorvaneFont::font).
    static const FontResolver resolver(
        QFontDatabase::families() + BundledFonts::installed().families(),
        {
            {AppFont::Category::sans, genericFamily("sans-serif", QFont::SansSerif)},
            {AppFont::Category::serif, genericFamily("serif", QFont::Serif)},
            {AppFont::Category::mono, genericFamily("monospace", QFont::Monospace)},
        });
    return resolver;
}

FontResolver::FontResolver(QStringList installedFamilies,
                           std::map<AppFont::Category, QString> generics)
    : m_installed(std::move(installedFamilies)), m_generics(std::move(generics))
{
}

bool FontResolver::isInstalled(const QString &family) const
{
    return m_installed.contains(family, Qt::CaseInsensitive);
}

std::optional<AppFont::Category> FontResolver::category(const QString &family)
{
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
    const auto generic = m_generics.find(*wanted);
    if (generic == m_generics.end() || generic->second.isEmpty()) {
        return std::nullopt;
    }
    return generic->second;
}

} // namespace morvane
