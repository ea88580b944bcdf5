#pragma once

// Keyboard shortcuts are given in the system's glyph form ("⌘⇧V", "⌃⌘1", "⌘−"). Here
// Command is Ctrl, Option is Alt and Control is Meta inside the windows; a global hot key
// takes Super for Command, since Ctrl+Shift+V is a terminal's paste. Every label the
// program shows comes from `shortcutLabel`, with the modifiers in one order: Ctrl, Alt,
// Meta, Super, Shift ("Ctrl+Meta+1", "Super+Shift+V").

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

// The label of the first key combination of `keys` inside the windows, in the same form.
QString keySequenceLabel(const QKeySequence &keys);

// "Copy (Ctrl+Shift+C)": a help text with its shortcut; the text alone when the glyphs name
// no key.
QString withShortcut(const QString &text, QStringView glyphs,
                     ShortcutScope scope = ShortcutScope::window);

// The text of a menu item or a button: an ampersand in `text` shows as itself rather than
// marking the next letter as the item's mnemonic.
QString literalMenuText(const QString &text);

// A menu item's text with its shortcut label in the menu's shortcut column ("\t" is where
// the menu puts it); the title's ampersands show as themselves.
QString menuItemText(const QString &title, const QString &shortcut);

} // namespace morvane
