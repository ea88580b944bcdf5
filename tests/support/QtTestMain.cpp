// The entry of the test executables that need a Qt application: one application object
// for the whole run, made before the first test, as the program itself has.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#if defined(MORVANE_TEST_PRIVATE_DESKTOP)
#include "x11/support/DesktopSession.hpp"
#endif

#if defined(MORVANE_TEST_QT_WIDGETS)
#include <QApplication>
using TestApplication = QApplication;
#elif defined(MORVANE_TEST_QT_GUI)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
using TestApplication = QCoreApplication;
#endif

namespace {

// Objects a test left for deletion, and events it posted, go before the next test starts,
// so that no test sees what an earlier one left behind.
class PostedEventsFlush : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo &) override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests happens at build time, where there may be no display to connect to.
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
#if defined(MORVANE_TEST_PRIVATE_DESKTOP)
    // The application connects to the display it finds, so the desktop comes first.
    morvane::test::startDesktopSession();
#endif
    TestApplication application(argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new PostedEventsFlush);
    return RUN_ALL_TESTS();
}
