#include "platform/shared/ShortcutLabel.hpp"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(ShortcutLabel, ShowsGlyphShortcutsInTheLinuxForm)
{
    const struct {
        const char16_t *glyphs;
        ShortcutScope scope;
        const char *label;
    } cases[] = {
        {u"⌘⇧V", ShortcutScope::window, "Ctrl+Shift+V"},
        {u"⌘F", ShortcutScope::window, "Ctrl+F"},
        {u"⌘k", ShortcutScope::window, "Ctrl+K"},
        {u"⌃⌘1", ShortcutScope::window, "Meta+Ctrl+1"},
        {u"⌥⌘I", ShortcutScope::window, "Ctrl+Alt+I"},
        {u"⌘\u2212", ShortcutScope::window, "Ctrl+-"},
        {u"⌘=", ShortcutScope::window, "Ctrl+="},
        {u"⌘↩", ShortcutScope::window, "Ctrl+Return"},
        {u"⌘⌫", ShortcutScope::window, "Ctrl+Backspace"},
        {u"⌃⇥", ShortcutScope::window, "Meta+Tab"},
        {u"⌘⇧V", ShortcutScope::global, "Super+Shift+V"},
        {u"⌘⇧J", ShortcutScope::global, "Super+Shift+J"},
        {u"", ShortcutScope::window, ""},
        {u"⌘", ShortcutScope::window, ""},
        {u"⌘ab", ShortcutScope::global, ""},
    };
    for (const auto &c : cases) {
        const QString glyphs = QString::fromUtf16(c.glyphs);
        EXPECT_EQ(shortcutLabel(glyphs, c.scope).toStdString(), c.label) << glyphs.toStdString();
    }
    EXPECT_EQ(shortcutKeys(u"⌘⇧V"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
}

} // namespace
} // namespace morvane
