#pragma once

// Keyboard shortcuts are given in the system's glyph form ("⌘⇧V", "⌃⌘1", "⌘−"). Here
// Command is Ctrl, Option is Alt and Control is Meta inside the windows; a global hot key
// takes Super for Command, since Ctrl+Shift+V is a terminal's paste. Every label the
// program shows comes from `shortcutLabel`.

#include <QKeySequence>
#include <QString>
#include <QStringView>

namespace morvane {

enum class ShortcutScope {
    window, // menus, key routing, the palette's labels
    global, // system-wide hot keys
};

// The keys of a glyph-form shortcut inside the windows; empty when it names no key.
QKeySequence shortcutKeys(QStringView glyphs);

// "⌘⇧V" → "Ctrl+Shift+V" (window) or "Super+Shift+V" (global); empty when it names no key.
QString shortcutLabel(QStringView glyphs, ShortcutScope scope = ShortcutScope::window);

} // namespace morvane
