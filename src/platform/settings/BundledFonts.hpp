#pragma once

// Faces of the font catalogues that no system package carries are installed by the set-up
// into a `morvane/fonts` folder of the data folders (/usr/local/share by default). The
// program adds them to its font database at start, before any font is resolved.

#include <QStringList>

namespace morvane::BundledFonts {

// The `morvane/fonts` folders of the generic data locations that exist, most local first.
QStringList folders();

// Registers every font file of `folders` with the application's font database; returns the
// families the files report. Needs a QGuiApplication; call it before FontResolver::system().
QStringList registerAll(const QStringList &folders = BundledFonts::folders());

} // namespace morvane::BundledFonts
