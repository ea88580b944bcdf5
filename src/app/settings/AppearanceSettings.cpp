/*
 * Turns enum values, slider positions and a Typeset into the text and numbers of the appearance
 * pane, through free functions that keep no state. measureFromSlider and sizeFromSlider bring raw
 * slider input into range; measureValue, sizeValue and fontValue turn a typeset back into text,
 * fontValue taking its second half from hebrewLabel. withFont and withHebrew return an edited copy
 * and leave storing it to the caller, while reset writes to the SettingsStore itself.
 */
#include "app/settings/AppearanceSettings.hpp"

#include <algorithm>
#include <cmath>

#include "app/settings/SettingsStore.hpp"
#include "core/settings/AppFontCatalog.hpp"
#include "platform/shared/ShortcutLabel.hpp"

namespace morvane::AppearanceSettings {

QString title(AppearanceMode mode)
{
    // There is no default label, so a compiler can warn when a new mode lacks a title; the empty
    // string after the switch covers a value outside the enumerators.
    switch (mode) {
    case AppearanceMode::system:
        return "Match system";
    case AppearanceMode::light:
        return "Light";
    case AppearanceMode::dark:
        return "Dark";
    }
    return {};
}

QString title(TypeLeading leading)
{
    switch (leading) {
    case TypeLeading::tight:
        return "Tight (1.35)";
    case TypeLeading::normal:
        return "Normal (1.6)";
    case TypeLeading::relaxed:
        return "Relaxed (1.75)";
    case TypeLeading::loose:
        return "Loose (1.9)";
    }
    return {};
}

QString title(TypeFlow flow)
{
    switch (flow) {
    case TypeFlow::compact:
        return "Compact (1em)";
    case TypeFlow::normal:
        return "Normal (1.4em)";
    case TypeFlow::roomy:
        return "Roomy (1.9em)";
    }
    return {};
}

QString roleLabel(TypeRole role)
{
    switch (role) {
    case TypeRole::heading:
        return "Heading";
    case TypeRole::body:
        return "Body";
    case TypeRole::mono:
        return "Mono";
    }
    return {};
}

bool prefersDark(AppearanceMode mode, bool systemIsDark)
{
    switch (mode) {
    case AppearanceMode::system:
        return systemIsDark;
    case AppearanceMode::light:
        return false;
    case AppearanceMode::dark:
        return true;
    }
    return false;
}

Typeset standardTypeset()
{
    return Typeset{};
}

bool canReset(const Typeset &typeset)
{
    // Compares with the same standardTypeset() that reset writes, so the two agree on what counts
    // as standard.
    return !(typeset == standardTypeset());
}

void reset(SettingsStore &settings)
{
    settings.setTypeset(standardTypeset());
}

int measureFromSlider(double position)
{
    // Positive infinity gives the maximum; negative infinity and NaN give the minimum, because NaN
    // > 0 is false.
    if (!std::isfinite(position)) {
        return position > 0 ? TypeMeasure::maximum : TypeMeasure::minimum;
    }
    // std::round rounds halves away from zero.
    const double rounded = std::round(position);
    // The range is checked while the value is still a double, since converting one that does not
    // fit an int is undefined. For example, 72.5 rounds to 73, and 44.2 rounds to 44 and is raised
    // to 45.
    if (rounded < TypeMeasure::minimum) {
        return TypeMeasure::minimum;
    }
    if (rounded > TypeMeasure::maximum) {
        return TypeMeasure::maximum;
    }
    return static_cast<int>(rounded);
}

double sizeFromSlider(double position)
{
    const double rounded = std::round(position);
    // Tested after rounding, so 0.4 becomes 0 and gives the default of 15, while 0.5 becomes 1 and
    // is clamped to 12. NaN must be caught here because std::clamp would hand it back unchanged.
    if (!std::isfinite(rounded) || rounded <= 0) {
        return Typeset::defaultSize;
    }
    return std::clamp(rounded, Typeset::minimumSize, Typeset::maximumSize);
}

QString measureValue(const Typeset &typeset)
{
    return QString::number(typeset.measure.characters) + "ch";
}

QString sizeValue(const Typeset &typeset)
{
    // Cuts instead of rounding, so a stored 15.9 reads "15pt". A size that is not finite reads
    // "0pt", as its conversion to an integer would be undefined.
    const double size = std::isfinite(typeset.size) ? std::trunc(typeset.size) : 0;
    return QString::number(static_cast<long long>(size)) + "pt";
}

QString hebrewLabel(const Typeset &typeset, TypeRole role)
{
    const HebrewChoice &choice = typeset.hebrew(role);
    switch (choice.kind) {
    case HebrewChoice::Kind::automatic: {
        // The stored id goes through the catalogue first, so an id it lacks is paired as the face
        // shown in its place.
        const auto companion =
            HebrewPairing::automaticCompanion(AppFontCatalog::font(typeset.fontID(role)).id, role);
        if (!companion) {
            return "Auto · none";
        }
        return "Auto · " + QString::fromStdString(HebrewFontCatalog::font(*companion).family);
    }
    case HebrewChoice::Kind::none:
        return "No Hebrew face";
    case HebrewChoice::Kind::family:
        return QString::fromStdString(HebrewFontCatalog::font(choice.id).family);
    }
    return {};
}

QString fontValue(const Typeset &typeset, TypeRole role)
{
    return QString::fromStdString(AppFontCatalog::font(typeset.fontID(role)).family) +
           QStringLiteral("  \u00B7  ") + hebrewLabel(typeset, role);
}

// Takes the typeset by value, so the caller's own stays as it was. The id is not checked against
// the catalogue here.
Typeset withFont(Typeset typeset, TypeRole role, std::string id)
{
    switch (role) {
    case TypeRole::heading:
        typeset.headingFontID = std::move(id);
        break;
    case TypeRole::body:
        typeset.bodyFontID = std::move(id);
        break;
    case TypeRole::mono:
        typeset.monoFontID = std::move(id);
        break;
    }
    return typeset;
}

Typeset withHebrew(Typeset typeset, TypeRole role, HebrewChoice choice)
{
    switch (role) {
    case TypeRole::heading:
        typeset.headingHebrew = std::move(choice);
        break;
    case TypeRole::body:
        typeset.bodyHebrew = std::move(choice);
        break;
    case TypeRole::mono:
        typeset.monoHebrew = std::move(choice);
        break;
    }
    return typeset;
}

QString zoomNote()
{
    return shortcutLabel(u"⌘+") + QStringLiteral(" and ") + shortcutLabel(u"⌘\u2212") +
           QStringLiteral(" zoom the reading on top of this; ") + shortcutLabel(u"⌘0") +
           QStringLiteral(" puts it back.");
}

} // namespace morvane::AppearanceSettings
