/*
 * Drives a HotKeyCenter through a Grabber that refuses chosen keys and records the released ones,
 * so no key is really grabbed. Presses are sent by calling onPress, and the action runs only once
 * the Qt event loop is processed. Registration numbers count up from 1 and are not given out
 * twice.
 */
#include "platform/keys/HotKeyCenter.hpp"

#include <set>
#include <vector>

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace morvane {
namespace {

struct Grabber : HotKeyGrabber {
    std::set<Key> refused;
    std::vector<Key> released;
    bool grab(const HotKey &hotKey) override { return !refused.contains(hotKey.key); }
    void release(const HotKey &hotKey) override { released.push_back(hotKey.key); }
};

constexpr KeyModifiers commandShift{true, true, false, false};

TEST(HotKeyCenter, NumbersRegistrationsAndNeverReusesANumber)
{
    auto owned = std::make_unique<Grabber>();
    // The center takes ownership, so the reference is taken before the move; it is valid only
    // while the center lives.
    auto &grabber = *owned;
    HotKeyCenter center(std::move(owned));
    grabber.refused = {Key::j};
    EXPECT_EQ(center.registerHotKey({Key::v, commandShift}, [] {}), 1u);
    EXPECT_EQ(center.registerHotKey({Key::j, commandShift}, [] {}), std::nullopt);
    EXPECT_EQ(center.registrationCount(), 1u);
    // The refused key used up number 2 although it was not registered, so this one gets 3.
    EXPECT_EQ(center.registerHotKey({Key::k, commandShift}, [] {}), 3u);

    // No number and an unknown number are ignored; the second unregister(3) below releases nothing
    // either.
    center.unregister(std::nullopt);
    center.unregister(7);
    EXPECT_EQ(center.registrationCount(), 2u);
    center.unregister(3);
    center.unregister(3);
    EXPECT_EQ(grabber.released, std::vector<Key>{Key::k});

    center.unregisterAll();
    EXPECT_EQ(center.registrationCount(), 0u);
    EXPECT_EQ(center.registerHotKey({Key::v, commandShift}, [] {}), 4u);
}

TEST(HotKeyCenter, APressRunsItsActionLaterFromTheEventLoop)
{
    auto owned = std::make_unique<Grabber>();
    auto &grabber = *owned;
    HotKeyCenter center(std::move(owned));
    int runs = 0;
    // Declared before the action, which captures it by reference and reads it when it runs, after
    // the assignment.
    std::optional<HotKeyCenter::Identifier> id;
    id = center.registerHotKey({Key::k, commandShift}, [&] {
        ++runs;
        center.unregister(id); // an action may unregister its own key
    });
    grabber.onPress({Key::k, commandShift});
    grabber.onPress({Key::j, commandShift}); // nothing registered: nothing runs
    EXPECT_EQ(runs, 0);
    // Unregistered after the press was handled: the action looked up still runs once.
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(center.registrationCount(), 0u);
    grabber.onPress({Key::k, commandShift});
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

} // namespace
} // namespace morvane
