/*
 * Translates Qt key events into the program's own keys and modifiers. A native key code, when the
 * event has one, decides by position alone; otherwise Qt's key name and its keypad flag decide.
 * The two tables yield the same set of keys, so a key added to one needs its line in the other.
 */
#include "platform/keys/QtKeys.hpp"

#include <QKeyEvent>

namespace morvane {

// Works by position, so code 55 gives `v` whatever character the layout prints there.
Key keyAtX11Code(std::uint32_t code)
{
    switch (code) {
    case 38:
        return Key::a;
    case 56:
        return Key::b;
    case 54:
        return Key::c;
    case 40:
        return Key::d;
    case 41:
        return Key::f;
    case 44:
        return Key::j;
    case 45:
        return Key::k;
    case 27:
        return Key::r;
    case 55:
        return Key::v;
    case 19:
        return Key::digit0;
    case 10:
        return Key::digit1;
    case 11:
        return Key::digit2;
    case 12:
        return Key::digit3;
    case 21:
        return Key::equals;
    case 20:
        return Key::minus;
    case 34:
        return Key::leftBracket;
    case 35:
        return Key::rightBracket;
    case 36:
        return Key::returnKey;
    case 22:
        return Key::backspace;
    case 9:
        return Key::escape;
    case 23:
        return Key::tab;
    case 86:
        return Key::keypadPlus;
    case 82:
        return Key::keypadMinus;
    case 90:
        return Key::keypad0;
    case 116:
        return Key::downArrow;
    case 111:
        return Key::upArrow;
    default:
        return Key::other;
    }
}

namespace {

Key keyNamed(int key, bool keypad)
{
    switch (key) {
    case Qt::Key_A:
        return Key::a;
    case Qt::Key_B:
        return Key::b;
    case Qt::Key_C:
        return Key::c;
    case Qt::Key_D:
        return Key::d;
    case Qt::Key_F:
        return Key::f;
    case Qt::Key_J:
        return Key::j;
    case Qt::Key_K:
        return Key::k;
    case Qt::Key_R:
        return Key::r;
    case Qt::Key_V:
        return Key::v;
    case Qt::Key_0:
        // Qt uses one key value for the main row and the keypad, so only the flag tells them
        // apart.
        return keypad ? Key::keypad0 : Key::digit0;
    case Qt::Key_1:
        return Key::digit1;
    case Qt::Key_2:
        return Key::digit2;
    case Qt::Key_3:
        return Key::digit3;
    case Qt::Key_Equal:
        return Key::equals;
    case Qt::Key_Plus:
        // Off the keypad, plus is taken as the shifted equals key, matching what code 21 gives by
        // position with or without Shift.
        return keypad ? Key::keypadPlus : Key::equals;
    case Qt::Key_Minus:
        return keypad ? Key::keypadMinus : Key::minus;
    case Qt::Key_BracketLeft:
        return Key::leftBracket;
    case Qt::Key_BracketRight:
        return Key::rightBracket;
    case Qt::Key_Return:
        return Key::returnKey;
    case Qt::Key_Backspace:
        return Key::backspace;
    case Qt::Key_Escape:
        return Key::escape;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; here it stays `tab`, and Shift shows in the
    // modifiers.
    case Qt::Key_Backtab:
        return Key::tab;
    case Qt::Key_Down:
        return Key::downArrow;
    case Qt::Key_Up:
        return Key::upArrow;
    default:
        return Key::other;
    }
}

} // namespace

Key keyOf(const QKeyEvent &event)
{
    // A nonzero code is final: one outside the table gives `other` and is not looked up by name.
    if (event.nativeScanCode() != 0) {
        return keyAtX11Code(event.nativeScanCode());
    }
    return keyNamed(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
}

KeyModifiers modifiersOf(const QKeyEvent &event)
{
    const auto modifiers = event.modifiers();
    // Filled by position, so the order must follow the fields of `KeyModifiers`. Command is Ctrl
    // here, while the global hot keys map it to Super.
    return {modifiers.testFlag(Qt::ControlModifier), modifiers.testFlag(Qt::ShiftModifier),
            modifiers.testFlag(Qt::AltModifier), modifiers.testFlag(Qt::MetaModifier)};
}

} // namespace morvane
