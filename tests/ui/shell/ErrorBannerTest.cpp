/*
 * Takes one banner from a failure that can be dismissed to a start-up failure that cannot, both
 * noted on the presenter it was built with, and compares the Dismiss button's state, cursor and
 * drawn picture.
 */
#include "ui/shell/ErrorBanner.hpp"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include "app/shell/ErrorBannerPresenter.hpp"

namespace morvane {
namespace {

// A failure the user cannot dismiss must not wear the look of a button that dismisses it.
TEST(ErrorBannerView, AStartUpFailuresDismissLooksAndPointsLikeAButtonThatCannotBePressed)
{
    QWidget host;
    host.resize(800, 200);
    ErrorBannerPresenter presenter([](ErrorBannerPresenter::Source) {});
    ErrorBanner banner(presenter, &host);
    host.show();

    // Renders the button into an image, so the last check is about its pixels, not its enabled
    // flag.
    const auto drawnDismiss = [&] { return banner.dismissButton()->grab().toImage(); };

    presenter.noteStoreError(std::string("Morvane could not save a clip."));
    ASSERT_TRUE(banner.isVisible());
    ASSERT_TRUE(banner.dismissButton()->isEnabled());
    EXPECT_EQ(banner.dismissButton()->cursor().shape(), Qt::PointingHandCursor);
    const QImage dismissable = drawnDismiss();

    presenter.noteStartupFailure(std::string("Morvane could not open its library: disk I/O error"));
    ASSERT_EQ(banner.messageLabel()->text(),
              QStringLiteral("Morvane could not open its library: disk I/O error"));
    EXPECT_FALSE(banner.dismissButton()->isEnabled());
    EXPECT_EQ(banner.dismissButton()->cursor().shape(), Qt::ArrowCursor);
    const QImage fixed = drawnDismiss();
    // Images of different sizes are unequal anyway, so equal sizes are needed for the next check
    // to mean anything.
    ASSERT_EQ(fixed.size(), dismissable.size());
    EXPECT_NE(fixed, dismissable) << "the disabled Dismiss is drawn like the enabled one";
}

} // namespace
} // namespace morvane
