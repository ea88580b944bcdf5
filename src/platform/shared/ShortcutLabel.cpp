/*
 * Converts glyph shortcuts into Qt key sequences and into labels. `parse` strips the leading
 * modifier glyphs and leaves the rest to `keyOf`; the public functions then settle what Command
 * stands for, and `compose` spells the labels. The functions at the end prepare menu text, where
 * ampersands and tabs have a meaning of their own.
 */
#include "platform/shared/ShortcutLabel.hpp"

#include <optional>

namespace morvane {
namespace {

struct Parsed {
    Qt::KeyboardModifiers modifiers;
    // Kept out of `modifiers` because its meaning depends on the scope: Ctrl in a window, Super in
    // a global label.
    bool command = false;
    Qt::Key key = Qt::Key_unknown;
};

// These four glyphs are mapped by hand; any other text has to be a single UTF-16 unit, so a
// spelled-out name such as "Tab" is refused.
std::optional<Qt::Key> keyOf(QStringView text)
{
    if (text == u"\u21A9") { // ↩
        return Qt::Key_Return;
    }
    if (text == u"\u232B") { // ⌫
        return Qt::Key_Backspace;
    }
    if (text == u"\u21E5") { // ⇥
        return Qt::Key_Tab;
    }
    if (text == u"\u2212") { // the minus sign of the zoom-out label
        return Qt::Key_Minus;
    }
    if (text.size() != 1) {
        return std::nullopt;
    }
    // Upper-casing lets "v" and "V" both give `Key_V`. The result counts only when it is exactly
    // one known key without modifiers.
    const QKeySequence sequence =
        QKeySequence::fromString(text.toString().toUpper(), QKeySequence::PortableText);
    if (sequence.count() != 1 || sequence[0].keyboardModifiers() != Qt::NoModifier ||
        sequence[0].key() == Qt::Key_unknown) {
        return std::nullopt;
    }
    return sequence[0].key();
}

std::optional<Parsed> parse(QStringView glyphs)
{
    Parsed parsed;
    qsizetype index = 0;
    // Modifier glyphs may come in any order, and a repeated one changes nothing. For "⌘⇧V" the
    // loop stops at index 2 and "V" goes to `keyOf`; with modifiers alone the remaining text is
    // empty, which `keyOf` rejects.
    for (; index < glyphs.size(); ++index) {
        const char16_t glyph = glyphs[index].unicode();
        if (glyph == u'\u2318') { // ⌘
            parsed.command = true;
        } else if (glyph == u'\u21E7') { // ⇧
            parsed.modifiers |= Qt::ShiftModifier;
        } else if (glyph == u'\u2325') { // ⌥
            parsed.modifiers |= Qt::AltModifier;
        } else if (glyph == u'\u2303') { // ⌃
            parsed.modifiers |= Qt::MetaModifier;
        } else {
            break;
        }
    }
    const auto key = keyOf(glyphs.mid(index));
    if (!key) {
        return std::nullopt;
    }
    parsed.key = *key;
    return parsed;
}

// The one spelling of a combination: the modifiers in a fixed order, then the key's name.
QString compose(Qt::KeyboardModifiers modifiers, bool super, Qt::Key key)
{
    QString label;
    const auto add = [&label](const char *name) {
        label += QLatin1String(name);
        label += QLatin1Char('+');
    };
    if (modifiers & Qt::ControlModifier) {
        add("Ctrl");
    }
    if (modifiers & Qt::AltModifier) {
        add("Alt");
    }
    if (modifiers & Qt::MetaModifier) {
        add("Meta");
    }
    if (super) {
        add("Super");
    }
    if (modifiers & Qt::ShiftModifier) {
        add("Shift");
    }
    return label + QKeySequence(key).toString(QKeySequence::NativeText);
}

} // namespace

QKeySequence shortcutKeys(QStringView glyphs)
{
    const auto parsed = parse(glyphs);
    if (!parsed) {
        return {};
    }
    Qt::KeyboardModifiers modifiers = parsed->modifiers;
    if (parsed->command) {
        modifiers |= Qt::ControlModifier;
    }
    return QKeySequence(QKeyCombination(modifiers, parsed->key));
}

QString shortcutLabel(QStringView glyphs, ShortcutScope scope)
{
    const auto parsed = parse(glyphs);
    if (!parsed) {
        return {};
    }
    if (scope == ShortcutScope::window) {
        Qt::KeyboardModifiers modifiers = parsed->modifiers;
        if (parsed->command) {
            modifiers |= Qt::ControlModifier;
        }
        return compose(modifiers, false, parsed->key);
    }
    return compose(parsed->modifiers, parsed->command, parsed->key);
}

QString keySequenceLabel(const QKeySequence &keys)
{
    // The empty check comes first because `keys[0]` needs at least one combination.
    if (keys.isEmpty() || keys[0].key() == Qt::Key_unknown) {
        return {};
    }
    // Inside the windows Command has already become Ctrl, so there is no Super to pass: the keys
    // of "⌘⇧V" read "Ctrl+Shift+V", just as `shortcutLabel` gives.
    return compose(keys[0].keyboardModifiers(), false, keys[0].key());
}

QString withShortcut(const QString &text, QStringView glyphs, ShortcutScope scope)
{
    const QString label = shortcutLabel(glyphs, scope);
    return label.isEmpty() ? text : text + QStringLiteral(" (") + label + QLatin1Char(')');
}

QString literalMenuText(const QString &text)
{
    QString escaped = text;
    // A tab would start the menu's shortcut column inside the text.
    escaped.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // "Cut & Paste" becomes "Cut && Paste", which a menu draws with one ampersand.
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString menuItemText(const QString &title, const QString &shortcut)
{
    // The title is escaped before the tab is added; in the other order the separator itself would
    // turn into a space.
    const QString shown = literalMenuText(title);
    return shortcut.isEmpty() ? shown : shown + QLatin1Char('\t') + shortcut;
}

} // namespace morvane
