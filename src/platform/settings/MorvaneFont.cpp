/*
 * Turns a weight and a pair of families into a QFont. descriptor() records the wish without
 * looking at the machine, and font() resolves each family, prepares the bundled faces and applies
 * hint, weight and size. systemFont() skips the resolver altogether, so it can serve when font()
 * gives nothing.
 */
#include "platform/settings/MorvaneFont.hpp"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include "platform/settings/BundledFonts.hpp"

namespace morvane {
namespace {

constexpr double standardDpi = 96;

// A family outside both catalogues counts as sans.
QFont::StyleHint styleHint(const QString &family)
{
    switch (FontResolver::category(family).value_or(AppFont::Category::sans)) {
    case AppFont::Category::serif:
        return QFont::Serif;
    case AppFont::Category::mono:
        return QFont::Monospace;
    case AppFont::Category::sans:
        break;
    }
    return QFont::SansSerif;
}

} // namespace

QFont::Weight MorvaneFont::platformWeight(FontWeight weight)
{
    switch (weight) {
    // The two lightest names are crossed between the scales: Qt's Thin is 100 and its ExtraLight
    // 200. Matching them by name would make ultraLight heavier than thin.
    case FontWeight::ultraLight:
        return QFont::Thin;
    case FontWeight::thin:
        return QFont::ExtraLight;
    case FontWeight::light:
        return QFont::Light;
    case FontWeight::medium:
        return QFont::Medium;
    case FontWeight::semibold:
        return QFont::DemiBold;
    case FontWeight::bold:
        return QFont::Bold;
    case FontWeight::heavy:
        return QFont::ExtraBold;
    case FontWeight::black:
        return QFont::Black;
    case FontWeight::regular:
        break;
    }
    return QFont::Normal;
}

FontDescriptor MorvaneFont::descriptor(FontWeight weight, const FontSelection &selection)
{
    const QFont::Weight mapped = platformWeight(weight);
    FontDescriptor result{QString::fromStdString(selection.latin), mapped, {}};
    if (selection.hebrew) {
        result.cascadeList.push_back(
            FontDescriptor{QString::fromStdString(*selection.hebrew), mapped, {}});
    }
    return result;
}

// Only the Latin family can make this fail; a cascade entry that does not resolve is left out. One
// that resolves to a family already listed is skipped, and the order of the list is the order of
// preference.
std::optional<QFont> MorvaneFont::font(const FontDescriptor &descriptor, double points,
                                       const FontResolver &resolver)
{
    const auto latin = resolver.resolve(descriptor.family);
    if (!latin) {
        return std::nullopt;
    }
    QStringList families{*latin};
    for (const FontDescriptor &entry : descriptor.cascadeList) {
        if (const auto family = resolver.resolve(entry.family);
            family && !families.contains(*family)) {
            families.append(*family);
        }
    }
    // A bundled face is registered when a font first asks for it.
    for (const QString &family : families)
        BundledFonts::installed().prepare(family);
    QFont font;
    font.setFamilies(families);
    // The hint steers the platform's own per-script fallback to the same category.
    font.setStyleHint(styleHint(descriptor.family));
    font.setWeight(descriptor.weight);
    setSize(font, points);
    return font;
}

QFont MorvaneFont::systemFont(double points, FontWeight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setWeight(platformWeight(weight));
    setSize(font, points);
    return font;
}

double MorvaneFont::qtPointSize(double points)
{
    // Screens exist only under a QGuiApplication; with a plain core application or none, the
    // standard DPI is used.
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    const double dpi = screen ? screen->logicalDotsPerInchY() : standardDpi;
    // 16 logical pixels give 16 * 72 / 96 = 12 points at 96 DPI, and 9.6 points at 120 DPI.
    return points * 72.0 / (dpi > 0 ? dpi : standardDpi);
}

void MorvaneFont::setSize(QFont &font, double points)
{
    // Qt does not accept a point size of zero or less, so the font then keeps the size it had.
    if (points > 0) {
        font.setPointSizeF(qtPointSize(points));
    }
}

} // namespace morvane
