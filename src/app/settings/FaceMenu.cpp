/*
 * Builds the rows of the face menu as plain FaceMenuItem values. latinColumn and hebrewColumn take
 * the current typeset and a role, walk the font catalogues and give each entry an edited copy of
 * that typeset from AppearanceSettings. Choosing an entry therefore needs no further work than
 * storing its choice. Headers and notes leave choice at a default Typeset, so callers must check
 * kind before they write it.
 */
#include "app/settings/FaceMenu.hpp"

#include "app/settings/AppearanceSettings.hpp"
#include "core/settings/AppFontCatalog.hpp"
#include "core/settings/Typography.hpp"

namespace morvane::FaceMenu {
namespace {

FaceMenuItem header(QString title)
{
    FaceMenuItem item;
    item.kind = FaceMenuItem::Kind::header;
    item.title = std::move(title);
    item.points = 9;
    return item;
}

QString categoryTitle(AppFont::Category category)
{
    switch (category) {
    case AppFont::Category::sans:
        return "Sans";
    case AppFont::Category::mono:
        return "Monospaced";
    case AppFont::Category::serif:
        return "Serif";
    }
    return {};
}

} // namespace

QString latinTitle()
{
    return "Latin";
}

QString hebrewTitle()
{
    return "Hebrew";
}

std::vector<FaceMenuItem> latinColumn(const Typeset &typeset, TypeRole role)
{
    // An id the catalogue lacks shows (and marks) the default face; the stored id stays
    // until the user chooses.
    const std::string &current = AppFontCatalog::font(typeset.fontID(role)).id;
    std::vector<FaceMenuItem> items;
    // This list sets the order of the groups; a new category has to be added here as well as in
    // categoryTitle to appear.
    for (const auto category :
         {AppFont::Category::sans, AppFont::Category::mono, AppFont::Category::serif}) {
        items.push_back(header(categoryTitle(category)));
        for (const AppFont &font : AppFontCatalog::fonts(category)) {
            FaceMenuItem item;
            item.title = QString::fromStdString(font.family);
            // No Hebrew face is needed, as the title is just the Latin family name.
            item.face = FontSelection{font.family, std::nullopt};
            item.points = 13;
            item.isSelected = font.id == current;
            // Starts from the full typeset, so the other roles, the Hebrew choices and the spacing
            // survive the change.
            item.choice = AppearanceSettings::withFont(typeset, role, font.id);
            items.push_back(std::move(item));
        }
    }
    return items;
}

std::vector<FaceMenuItem> hebrewColumn(const Typeset &typeset, TypeRole role)
{
    const HebrewChoice &choice = typeset.hebrew(role);
    std::vector<FaceMenuItem> items;

    FaceMenuItem automatic;
    // Names the Latin face after the catalogue lookup, so an unknown stored id shows the face that
    // is really paired. The row keeps the default 12 points and the interface font.
    automatic.title = QStringLiteral("Auto \u2014 pair with ") +
                      QString::fromStdString(AppFontCatalog::font(typeset.fontID(role)).family);
    automatic.isSelected = choice.kind == HebrewChoice::Kind::automatic;
    automatic.choice = AppearanceSettings::withHebrew(typeset, role, HebrewChoice::automatic());
    items.push_back(std::move(automatic));

    FaceMenuItem none;
    none.title = QStringLiteral("None \u2014 system fallback");
    // Compares the kind alone; an automatic choice that finds no companion still marks the Auto
    // row, not this one.
    none.isSelected = choice.kind == HebrewChoice::Kind::none;
    none.choice = AppearanceSettings::withHebrew(typeset, role, HebrewChoice::none());
    items.push_back(std::move(none));

    items.push_back(header("Faces"));
    for (const AppFont &font : HebrewFontCatalog::fonts()) {
        FaceMenuItem item;
        item.title = QStringLiteral("\u05D0\u05D1\u05D2  ") + QString::fromStdString(font.family);
        // The title mixes three Hebrew letters with a Latin family name, so the same family is set
        // for both scripts and the whole row is drawn in it.
        item.face = FontSelection{font.family, font.family};
        item.points = 13;
        // Exact ids: a family id the catalogue lacks marks no face.
        item.isSelected = choice.kind == HebrewChoice::Kind::family && choice.id == font.id;
        item.choice = AppearanceSettings::withHebrew(typeset, role, HebrewChoice::family(font.id));
        items.push_back(std::move(item));
    }

    // The note explains the columns of code, so it is added for the mono role alone and comes
    // last, below the faces.
    if (role == TypeRole::mono) {
        FaceMenuItem note;
        note.kind = FaceMenuItem::Kind::note;
        note.title = QStringLiteral(
            "Every Hebrew face here is proportional. In code one will drift against the "
            "columns \u2014 which is why Auto leaves mono without a companion.");
        note.points = 10;
        items.push_back(std::move(note));
    }
    return items;
}

// Leaves the resolving to Typography, so the sample follows its rules for automatic and absent
// Hebrew faces instead of repeating them here.
FontSelection pairSelection(const Typeset &typeset, TypeRole role)
{
    return Typography{typeset}.selection(role);
}

QString sampleLatin()
{
    return "Aa";
}

QString sampleHebrew()
{
    return QStringLiteral("\u05D0");
}

} // namespace morvane::FaceMenu
