#include "platform/shared/ShortcutLabel.hpp"

#include <optional>

namespace morvane {
namespace {

struct Parsed {
    Qt::KeyboardModifiers modifiers;
    bool command = false;
    Qt::Key key = Qt::Key_unknown;
};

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
    if (scope == ShortcutScope::window) {
        return shortcutKeys(glyphs).toString(QKeySequence::NativeText);
    }
    const auto parsed = parse(glyphs);
    if (!parsed) {
        return {};
    }
    const QString rest = QKeySequence(QKeyCombination(parsed->modifiers, parsed->key))
                             .toString(QKeySequence::NativeText);
    return parsed->command ? QStringLiteral("Super+") + rest : rest;
}

} // namespace morvane
