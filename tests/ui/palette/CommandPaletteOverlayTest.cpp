/*
 * Drives the command palette with simulated keys and clicks and checks what reaches its host. The
 * host's callbacks append to one shared list, events, so the tests can check the order of closing
 * and running as well as the fact of each. A chosen action arrives only after the close, once
 * pending events are processed. Closing also clears the overlay pointer, so a test must call
 * open() before it touches the palette again. The last test stands apart and inspects the question
 * asked before the library is cleared.
 */
#include "ui/palette/CommandPaletteOverlay.hpp"

#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/support/LibraryFixture.hpp"
#include "ui/library/ClearLibraryConfirmation.hpp"
#include "ui/palette/CommandPaletteView.hpp"
#include "ui/support/UiApplication.hpp"

using namespace morvane;

namespace {

// A window with the palette open over it; closing removes the overlay, as the shell does.
class PaletteWindow : public ::testing::Test, protected test::LibraryFixture {
protected:
    PaletteWindow()
    {
        test::uiApplication();
        window.resize(900, 640);
        window.show();
        open();
    }

    void open()
    {
        // The close callback uses deleteLater because it can be called from inside the overlay's
        // own event handling, where a direct delete would destroy an object still in use. The
        // window is the overlay's parent and owns it until then.
        overlay = new CommandPaletteOverlay(
            model,
            PaletteHost{[this] {
                            events.push_back("close");
                            overlay->hide();
                            overlay->deleteLater();
                            overlay = nullptr;
                        },
                        [this](const AppAction &action) { events.push_back(action.title()); },
                        {},
                        {}},
            &window);
        // A child added to a window that is already visible stays hidden until it is shown itself.
        overlay->show();
        QCoreApplication::processEvents();
    }

    QLineEdit *field() const { return overlay->panel()->field(); }

    QWidget window;
    CommandPaletteOverlay *overlay = nullptr;
    std::vector<std::string> events;
};

} // namespace

TEST_F(PaletteWindow, TypingFiltersAndReturnRunsTheHighlightedLine)
{
    EXPECT_EQ(overlay->geometry(), window.rect());
    EXPECT_EQ(overlay->panel()->geometry().top(), CommandPaletteOverlay::topInset);
    EXPECT_TRUE(field()->hasFocus());

    QTest::keyClicks(field(), "zoom");
    EXPECT_EQ(overlay->presenter().query(), "zoom");
    // Two steps down and one up make a net move of one, so row 1 is expected and both directions
    // are exercised.
    QTest::keyClick(field(), Qt::Key_Down);
    QTest::keyClick(field(), Qt::Key_Down);
    QTest::keyClick(field(), Qt::Key_Up);
    EXPECT_EQ(overlay->presenter().highlighted(), 1);
    // Copied before Return is pressed, since closing sets overlay to null.
    const auto expected = overlay->presenter().rows()[1].title;
    QTest::keyClick(field(), Qt::Key_Return);
    // Only the close has happened at this point; the action's title follows after events are
    // processed.
    EXPECT_EQ(events, (std::vector<std::string>{"close"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(events, (std::vector<std::string>{"close", expected}));
}

TEST_F(PaletteWindow, EscapeAndTheBackdropCloseWithoutRunning)
{
    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_EQ(events, (std::vector<std::string>{"close"}));
    // An action queued by Escape would run here and show up in the final comparison.
    QCoreApplication::processEvents();

    open();
    EXPECT_TRUE(field()->text().isEmpty()) << "each opening starts empty";
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(10, 600));
    EXPECT_EQ(events, (std::vector<std::string>{"close", "close"}));
}

TEST_F(PaletteWindow, ShowsTheHintWhenNothingMatchesAndClicksRunRows)
{
    QTest::keyClicks(field(), "qqqqq");
    EXPECT_FALSE(overlay->panel()->results()->isVisible());
    // With no row to run, Return must not close the palette either, which is why the same field
    // can be used again below.
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_TRUE(events.empty());

    field()->clear();
    QTest::keyClicks(field(), "settings");
    auto *list = overlay->panel()->results();
    ASSERT_TRUE(list->isVisible());
    const QRect first = list->visualRect(list->model()->index(0, 0));
    // An item view takes its clicks on the viewport, and visualRect gives viewport coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    QCoreApplication::processEvents();
    EXPECT_EQ(events, (std::vector<std::string>{"close", "Settings"}));
}

TEST(ClearLibraryConfirmation, AsksWithTheCountAndCancelsByDefault)
{
    test::uiApplication();
    const auto box = ClearLibraryConfirmation::makeQuestion(42, nullptr);
    EXPECT_EQ(box->text(), "Delete all 42 clips in the library?");
    // Stops the test before the null pointer could be passed to buttonRole.
    ASSERT_NE(box->defaultButton(), nullptr);
    // Return and Escape both have to land on the rejecting button, so a stray key deletes nothing.
    EXPECT_EQ(box->buttonRole(box->defaultButton()), QMessageBox::RejectRole);
    EXPECT_EQ(box->escapeButton(), box->defaultButton());
    EXPECT_EQ(ClearLibraryConfirmation::makeQuestion(1, nullptr)->text(),
              "Delete the 1 clip in the library?");
}
