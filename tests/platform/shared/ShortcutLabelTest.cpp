/*
 * Checks how shortcuts written in Mac glyphs become Linux key names, and how those labels are
 * joined to help and menu texts. The scope decides what ⌘ means: Ctrl within a window, Super for a
 * global shortcut.
 */
#include "platform/shared/ShortcutLabel.hpp"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(ShortcutLabel, ShowsGlyphShortcutsInTheLinuxForm)
{
    // Modifiers come out in a fixed order whatever the order of the glyphs, and in a window ⌃
    // becomes Meta because ⌘ already takes Ctrl. The minus sign U+2212 maps to the plain hyphen
    // key. Modifiers without a key, or with two keys, give an empty label.
    const struct {
        const char16_t *glyphs;
        ShortcutScope scope;
        const char *label;
    } cases[] = {
        {u"⌘⇧V", ShortcutScope::window, "Ctrl+Shift+V"},
        {u"⌘F", ShortcutScope::window, "Ctrl+F"},
        {u"⌘k", ShortcutScope::window, "Ctrl+K"},
        {u"⌃⌘1", ShortcutScope::window, "Ctrl+Meta+1"},
        {u"⌃⌥⇧⌘X", ShortcutScope::window, "Ctrl+Alt+Meta+Shift+X"},
        {u"⌥⌘I", ShortcutScope::window, "Ctrl+Alt+I"},
        {u"⌘\u2212", ShortcutScope::window, "Ctrl+-"},
        {u"⌘=", ShortcutScope::window, "Ctrl+="},
        {u"⌘↩", ShortcutScope::window, "Ctrl+Return"},
        {u"⌘⌫", ShortcutScope::window, "Ctrl+Backspace"},
        {u"⌃⇥", ShortcutScope::window, "Meta+Tab"},
        {u"⌘⇧V", ShortcutScope::global, "Super+Shift+V"},
        {u"⌘⇧J", ShortcutScope::global, "Super+Shift+J"},
        {u"⌥⌘⇧K", ShortcutScope::global, "Alt+Super+Shift+K"},
        {u"", ShortcutScope::window, ""},
        {u"⌘", ShortcutScope::window, ""},
        {u"⌘ab", ShortcutScope::global, ""},
    };
    for (const auto &c : cases) {
        const QString glyphs = QString::fromUtf16(c.glyphs);
        EXPECT_EQ(shortcutLabel(glyphs, c.scope).toStdString(), c.label) << glyphs.toStdString();
    }
    EXPECT_EQ(shortcutKeys(u"⌘⇧V"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    // Keys bound in code read the same as their glyph form.
    EXPECT_EQ(keySequenceLabel(QKeySequence(Qt::META | Qt::CTRL | Qt::Key_1)), "Ctrl+Meta+1");
    EXPECT_EQ(keySequenceLabel(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Z)), "Ctrl+Shift+Z");
    EXPECT_EQ(keySequenceLabel(QKeySequence()), "");
}

TEST(ShortcutLabel, HelpAndMenuTextsKeepTheirAmpersands)
{
    EXPECT_EQ(withShortcut("Copy", u"⌘⇧C"), "Copy (Ctrl+Shift+C)");
    EXPECT_EQ(withShortcut("Keep", u"⌘⇧J", ShortcutScope::global), "Keep (Super+Shift+J)");
    // Without a shortcut the empty parentheses are left out too.
    EXPECT_EQ(withShortcut("Reload", u""), "Reload");
    // Qt menus read a single & as a mnemonic mark, so each one is doubled.
    EXPECT_EQ(literalMenuText("R&D && more"), "R&&D &&&& more");
    // Qt shows what follows a tab as the shortcut, so a tab within the name becomes a space.
    EXPECT_EQ(menuItemText("R&D\tnotes", "Ctrl+D"), "R&&D notes\tCtrl+D");
    EXPECT_EQ(menuItemText("Plain", ""), "Plain");
}

} // namespace
} // namespace morvane
