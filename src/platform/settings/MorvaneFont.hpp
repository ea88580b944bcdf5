#pragma once

// The application's own fonts: a descriptor names a Latin family and a weight, with the
// Hebrew family as a cascade entry for the letters the Latin face lacks. Sizes are view
// points, which are logical pixels here; `setSize` is the one place that turns them into a
// QFont size.

#include <optional>
#include <vector>

#include <QFont>
#include <QString>

#include "core/settings/FontSelection.hpp"
#include "platform/settings/FontResolver.hpp"

namespace morvane {

struct FontDescriptor {
    QString family;
    QFont::Weight weight = QFont::Normal;
    std::vector<FontDescriptor> cascadeList;

    bool operator==(const FontDescriptor &) const = default;
};

namespace MorvaneFont {

// The platform weight of an interface weight, by the usual numeric scale (ultra-light 100,
// thin 200, … black 900).
QFont::Weight platformWeight(FontWeight weight);

FontDescriptor descriptor(FontWeight weight, const FontSelection &selection);

// A font of `points` from the descriptor, each family resolved to what the machine has;
// absent when its Latin family can be neither found nor replaced.
std::optional<QFont> font(const FontDescriptor &descriptor, double points,
                          const FontResolver &resolver = FontResolver::system());

// The platform's interface font at `points` and `weight`.
QFont systemFont(double points, FontWeight weight);

// The QFont point size that draws `points` logical pixels tall at the screen's logical DPI.
double qtPointSize(double points);
void setSize(QFont &font, double points);

} // namespace MorvaneFont

} // namespace morvane
