#pragma once

// What the face menu of a type row offers: the Latin column (every catalogue face under its
// category, drawn in itself) and the Hebrew column (automatic pairing, no Hebrew face, every
// Hebrew face, and for code a note on why automatic pairing leaves it alone). Each entry
// carries the whole typeset that choosing it writes.

#include <optional>
#include <vector>

#include <QString>

#include "core/settings/FontSelection.hpp"
#include "core/settings/Typeset.hpp"

namespace morvane {

struct FaceMenuItem {
    enum class Kind { header, entry, note };

    Kind kind = Kind::entry;
    QString title;
    // The face the title is set in; absent: the interface font.
    std::optional<FontSelection> face;
    double points = 12;
    bool isSelected = false;
    // The typeset an entry writes when chosen (also when it is already selected).
    Typeset choice;
};

namespace FaceMenu {

inline constexpr double height = 330;
inline constexpr double latinWidth = 214;
inline constexpr double hebrewWidth = 210;

QString latinTitle();
QString hebrewTitle();

std::vector<FaceMenuItem> latinColumn(const Typeset &typeset, TypeRole role);
std::vector<FaceMenuItem> hebrewColumn(const Typeset &typeset, TypeRole role);

// The faces the row's sample is set in: the Latin face with the Hebrew face the choice
// resolves to (none for automatic code, or "No Hebrew face").
FontSelection pairSelection(const Typeset &typeset, TypeRole role);

// "Aa" and the Hebrew letter alef of the row's sample.
QString sampleLatin();
QString sampleHebrew();

} // namespace FaceMenu
} // namespace morvane
