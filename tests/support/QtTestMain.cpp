// The entry of the test executables that need a Qt application: one application object
// for the whole run, made before the first test, as the program itself has.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTemporaryDir>

#if defined(MORVANE_TEST_PRIVATE_DESKTOP)
#include "x11/support/DesktopSession.hpp"
#endif

#if defined(MORVANE_TEST_QT_WIDGETS)
#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyle>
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

#if defined(MORVANE_TEST_QT_WIDGETS)
// A test that themes the whole application (its palette, style and font) gives the look
// back when it ends, so that no later test runs in a theme it did not ask for.
class ApplicationLookRestore : public testing::EmptyTestEventListener {
public:
    ApplicationLookRestore()
        : m_style(QApplication::style()), m_styleName(m_style->name()),
          m_palette(QApplication::palette()), m_font(QApplication::font())
    {
    }

private:
    void OnTestEnd(const testing::TestInfo &) override
    {
        if (QApplication::style() != m_style) {
            QApplication::setStyle(m_styleName);
            m_style = QApplication::style();
        }
        if (QApplication::palette() != m_palette) {
            QApplication::setPalette(m_palette);
        }
        if (QApplication::font() != m_font) {
            QApplication::setFont(m_font);
        }
    }

    QStyle *m_style;
    QString m_styleName;
    QPalette m_palette;
    QFont m_font;
};
#endif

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
    // What the program caches between runs (its symbol images) stays within this run.
    const QTemporaryDir cache;
    if (cache.isValid()) {
        qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    }
    TestApplication application(argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new PostedEventsFlush);
#if defined(MORVANE_TEST_QT_WIDGETS)
    testing::UnitTest::GetInstance()->listeners().Append(new ApplicationLookRestore);
#endif
    return RUN_ALL_TESTS();
}
