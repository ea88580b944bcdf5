/*
 * Makes each font of a document on its first request and hands out the stored one afterwards.
 */
#include "ui/documents/DocumentStyle.hpp"

#include <QApplication>
#include <QPalette>

#include "platform/settings/TypographyFonts.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {

// Copies of a style share one map. Its key leaves out the typography, so a changed typography
// needs a new style, not an edited one.
QFont DocumentStyle::font(TypeRole role, FontWeight weight, double points, bool italic) const
{
    const Key key{static_cast<int>(role), static_cast<int>(weight), points, italic};
    const auto found = m_fonts->find(key);
    if (found != m_fonts->end()) {
        return found->second;
    }
    QFont made = TypographyFonts::roleFont(typography, role, weight, points);
    made.setItalic(italic);
    m_fonts->emplace(key, made);
    return made;
}

QColor DocumentStyle::color(const SrgbColor &value)
{
    return morvane::color(value);
}

QColor DocumentStyle::selectionBackground()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

} // namespace morvane
