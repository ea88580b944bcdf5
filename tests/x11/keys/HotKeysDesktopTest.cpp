// Global hot keys on a real X11 desktop: the key is grabbed on the root window, a press
// typed by another X client reaches the action, and a combination another client holds is
// refused.

#include <QTest>

#include <gtest/gtest.h>

#include "platform/keys/HotKeyCenter.hpp"
#include "platform/x11/X11Display.hpp"
#include "platform/x11/XTestKeyboard.hpp"
#include "x11/support/DesktopSession.hpp"

namespace hot_keys_desktop_test {

using namespace morvane;

namespace {

constexpr int deadline = 30'000;
constexpr KeyModifiers commandShift{true, true, false, false};

TEST(HotKeysDesktop, AKeyTypedAnywhereRunsTheActionAndAHeldKeyIsRefused)
{
    ASSERT_TRUE(test::desktopSessionRuns());
    HotKeyCenter center;
    int presses = 0;
    const auto id = center.registerHotKey({Key::v, commandShift}, [&] { ++presses; });
    ASSERT_TRUE(id);

    // Another client types Super+Shift+V.
    auto typist = X11Display::open();
    ASSERT_TRUE(typist);
    ASSERT_TRUE(XTestKeyboard::pressChord(*typist, {"Super_L", "Shift_L", "v"}));
    typist->sync();
    ASSERT_TRUE(QTest::qWaitFor([&] { return presses == 1; }, deadline));

    // Num Lock on: the grab still holds.
    ASSERT_TRUE(XTestKeyboard::pressChord(*typist, {"Num_Lock"}));
    ASSERT_TRUE(XTestKeyboard::pressChord(*typist, {"Super_L", "Shift_L", "v"}));
    ASSERT_TRUE(XTestKeyboard::pressChord(*typist, {"Num_Lock"}));
    typist->sync();
    ASSERT_TRUE(QTest::qWaitFor([&] { return presses == 2; }, deadline));

    // Another client holds Super+Shift+J: this program is refused and told so.
    auto holder = X11Display::open();
    ASSERT_TRUE(holder);
    ASSERT_TRUE(holder->grabKey(holder->keycode("j"),
                                X11Display::ModifierMask::super | X11Display::ModifierMask::shift));
    EXPECT_FALSE(center.registerHotKey({Key::j, commandShift}, [] {}));

    // Released, the key no longer reaches the action.
    center.unregister(id);
    ASSERT_TRUE(XTestKeyboard::pressChord(*typist, {"Super_L", "Shift_L", "v"}));
    typist->sync();
    QTest::qWait(300);
    EXPECT_EQ(presses, 2);
}

} // namespace

} // namespace hot_keys_desktop_test
