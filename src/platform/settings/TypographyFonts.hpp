#pragma once

// The fonts of a typography. Interface text is set at the size the view asks for, in the
// body face (or the code face) of the typeset with its Hebrew companion; reading text is
// sized by the typography's rules. When a face cannot be made at all, the system font of
// the same size and weight stands in.

#include <QFont>

#include "core/settings/Typography.hpp"
#include "platform/settings/FontResolver.hpp"

namespace morvane::TypographyFonts {

// The faces of a selection at any size and weight.
QFont selectionFont(const FontSelection &selection, FontWeight weight, double points,
                    const FontResolver &resolver = FontResolver::system());
// A role's face at any size and weight.
QFont roleFont(const Typography &typography, TypeRole role, FontWeight weight, double points,
               const FontResolver &resolver = FontResolver::system());

QFont ui(const Typography &typography, double points, FontWeight weight,
         const FontResolver &resolver = FontResolver::system());
QFont uiMono(const Typography &typography, double points, FontWeight weight,
             const FontResolver &resolver = FontResolver::system());
QFont body(const Typography &typography, double ratio = 1.0,
           FontWeight weight = FontWeight::regular,
           const FontResolver &resolver = FontResolver::system());
QFont mono(const Typography &typography, FontWeight weight = FontWeight::regular,
           double ratio = 1.0, const FontResolver &resolver = FontResolver::system());
QFont heading(const Typography &typography, int level, FontWeight weight,
              const FontResolver &resolver = FontResolver::system());

// The width of a reading column: the measure in characters times the advance of the digit
// zero in the scaled body font (half the body size when that advance is not positive).
double readingWidth(const Typography &typography,
                    const FontResolver &resolver = FontResolver::system());

} // namespace morvane::TypographyFonts
