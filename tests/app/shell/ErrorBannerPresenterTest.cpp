/*
 * Checks how ErrorBannerPresenter queues failures from several sources and shows one at a time:
 * startup first, then store, refused hot key and file. An owner reports its current message with a
 * note call, and an empty one withdraws the failure. Dismissing asks the owner, through a
 * callback, to clear the source shown, and the next failure follows. The first tests drive the
 * presenter through a small Banner, the later ones through follow and a fixture environment.
 */
#include "app/shell/ErrorBannerPresenter.hpp"

#include <gtest/gtest.h>

#include "app/clipboard/ClipboardRepository.hpp"
#include "app/shell/ShellFixture.hpp"

namespace morvane {
namespace {

using Source = ErrorBannerPresenter::Source;

// A banner over three plain properties, cleared the way the environment clears them.
struct Banner {
    std::optional<std::string> store;
    std::optional<std::string> file;
    std::vector<Source> cleared;
    // The callback captures this, so a Banner has to stay where it was built. It uses the members
    // declared above, which therefore exist before the presenter and outlive it.
    ErrorBannerPresenter presenter{[this](Source source) {
        cleared.push_back(source);
        (source == Source::store ? store : file).reset();
        // Reports the cleared state back while the dismissal is still running, so the presenter
        // has to allow note calls from inside its own callback.
        sync();
    }};

    void setStore(std::optional<std::string> message)
    {
        store = std::move(message);
        sync();
    }
    void setFile(std::optional<std::string> message)
    {
        file = std::move(message);
        sync();
    }
    // Both properties are reported after any change, so the presenter is often told a message it
    // already holds and must not queue it twice.
    void sync()
    {
        presenter.noteStoreError(store);
        presenter.noteFileFailure(file);
    }
};

TEST(ErrorBanner, StartupFailureStandsAboveEverythingAndCannotBeDismissed)
{
    Banner banner;
    banner.presenter.noteStartupFailure("Morvane could not open its library.");
    banner.setStore("Morvane could not save a clip.");
    EXPECT_EQ(banner.presenter.message(), "Morvane could not open its library.");
    EXPECT_EQ(banner.presenter.source(), Source::startup);
    EXPECT_FALSE(banner.presenter.canDismiss());
    // Has no effect on a startup failure: the message stays, the callback isn't run and the store
    // error keeps its place behind it.
    banner.presenter.dismiss();
    EXPECT_EQ(banner.presenter.message(), "Morvane could not open its library.");
    EXPECT_TRUE(banner.cleared.empty());
    EXPECT_EQ(banner.store, "Morvane could not save a clip.");
}

TEST(ErrorBanner, DismissRemovesOnlyTheMessageShownAndTheNextOneFollows)
{
    Banner banner;
    banner.setFile("Morvane could not read notes.md.");
    banner.setStore("Morvane could not save a clip.");
    // The store error goes first, whatever arrived earlier.
    EXPECT_EQ(banner.presenter.message(), "Morvane could not save a clip.");
    EXPECT_TRUE(banner.presenter.canDismiss());
    // Counts the failures behind the one shown, so two failures give 1.
    EXPECT_EQ(banner.presenter.waitingCount(), 1U);

    banner.presenter.dismiss();
    // The callback ran for the store alone; the file message was left for its own turn.
    EXPECT_EQ(banner.cleared, std::vector<Source>{Source::store});
    EXPECT_EQ(banner.file, "Morvane could not read notes.md.");
    EXPECT_EQ(banner.presenter.message(), "Morvane could not read notes.md.");

    banner.presenter.dismiss();
    EXPECT_FALSE(banner.presenter.message());
    EXPECT_FALSE(banner.file);
}

TEST(ErrorBanner, AnErrorReplacedWhileAnotherWasShownStillShowsLater)
{
    Banner banner;
    banner.setFile("Morvane could not save a.md.");
    // The message on show isn't swapped under the reader: a.md stays until it is dismissed, while
    // the property already holds b.md.
    banner.setFile("Morvane could not save b.md.");
    EXPECT_EQ(banner.presenter.message(), "Morvane could not save a.md.");
    banner.presenter.dismiss();
    // The property already holds the later failure: it is not cleared, and it shows.
    EXPECT_TRUE(banner.cleared.empty());
    EXPECT_EQ(banner.presenter.message(), "Morvane could not save b.md.");
    banner.presenter.dismiss();
    // This time the property still held the message shown, so the dismissal cleared it.
    EXPECT_EQ(banner.cleared, std::vector<Source>{Source::file});
    EXPECT_FALSE(banner.presenter.message());

    // After a dismissal the same failure again is a new one.
    banner.setFile("Morvane could not save b.md.");
    EXPECT_EQ(banner.presenter.message(), "Morvane could not save b.md.");
}

TEST(ErrorBanner, AFailureItsOwnerClearsLeavesTheQueue)
{
    Banner banner;
    banner.setStore("Morvane could not save a clip.");
    banner.setFile("Morvane could not read notes.md.");
    // The owner withdraws the message being shown, and the banner moves on without a dismissal.
    banner.setStore(std::nullopt);
    EXPECT_EQ(banner.presenter.message(), "Morvane could not read notes.md.");
    banner.setFile(std::nullopt);
    EXPECT_FALSE(banner.presenter.message());
    EXPECT_FALSE(banner.presenter.canDismiss());
}

TEST(ErrorBanner, FollowsTheEnvironmentAndClearsOnlyWhatItShowed)
{
    test::Shell shell;
    auto *banner = ErrorBannerPresenter::follow(*shell.environment, shell.environment.get());
    // Set after follow, so the banner has to hear of it through the environment's change notices.
    shell.repository().setLastErrorMessage(std::string("Morvane could not save a clip."));
    shell.environment->setFileFailure(std::string("Morvane could not read that."));
    EXPECT_EQ(banner->message(), "Morvane could not save a clip.");
    banner->dismiss();
    // Dismissing reaches back to the repository and clears its error, while the environment's file
    // failure stays until it is shown and dismissed itself.
    EXPECT_FALSE(shell.repository().lastErrorMessage());
    EXPECT_EQ(shell.environment->fileFailure(), "Morvane could not read that.");
    EXPECT_EQ(banner->message(), "Morvane could not read that.");
    banner->dismiss();
    EXPECT_FALSE(shell.environment->fileFailure());
    EXPECT_FALSE(banner->message());
}

TEST(ErrorBanner, ARefusedShowKeyIsToldOnceNamingTheKeyAndTheDesktop)
{
    // The second argument tells whether the tray icon is shown, which decides the way to the
    // window that the text suggests.
    const auto message = ErrorBannerPresenter::windowHotKeyMessage("KDE", false);
    EXPECT_NE(message.find("Super+Shift+V"), std::string::npos);
    EXPECT_NE(message.find("KDE"), std::string::npos);
    // An empty desktop name falls back to general wording, so the sentence never has a gap.
    EXPECT_NE(ErrorBannerPresenter::windowHotKeyMessage("", false).find("your desktop"),
              std::string::npos);
    // The tray icon is named only while the settings show it (off unless the user turns it
    // on); otherwise a second start, which shows the window, is.
    EXPECT_EQ(message.find("tray"), std::string::npos);
    EXPECT_NE(message.find("opening Morvane while it runs shows its window"), std::string::npos);
    EXPECT_NE(ErrorBannerPresenter::windowHotKeyMessage("KDE", true).find("the tray icon opens"),
              std::string::npos);

    test::Shell shell;
    auto *banner = ErrorBannerPresenter::follow(*shell.environment, shell.environment.get(), "KDE");
    EXPECT_FALSE(banner->message());
    // Raised before the key is refused, so the order checked next comes from the priority of the
    // sources and not from their arrival.
    shell.environment->setFileFailure(std::string("Morvane could not read that."));
    shell.environment->setWindowHotKeyUnavailable(true);
    // Before the file failure, after any store error.
    EXPECT_EQ(banner->message(), message);
    EXPECT_EQ(banner->source(), Source::hotKey);
    banner->dismiss();
    EXPECT_EQ(banner->message(), "Morvane could not read that.");
    // The key stays refused, but it was told: once per start.
    EXPECT_TRUE(shell.environment->windowHotKeyUnavailable());
    // Removes the file failure, so a repeated key message would have nothing to hide behind.
    banner->dismiss();
    shell.environment->setWindowHotKeyUnavailable(true);
    EXPECT_FALSE(banner->message());

    // A banner made after the refusal (the window is built later) tells it too.
    auto *later = ErrorBannerPresenter::follow(*shell.environment, shell.environment.get(), "");
    // Being told once holds for one presenter: the earlier banner stays silent, while a new one
    // reads the standing refusal when it is made.
    EXPECT_EQ(later->message(), ErrorBannerPresenter::windowHotKeyMessage("", false));
    shell.settings().setShowsMenuBarIcon(true);
    // Made after the setting changed, so its text names the tray icon.
    auto *withTray = ErrorBannerPresenter::follow(*shell.environment, shell.environment.get(), "");
    EXPECT_EQ(withTray->message(), ErrorBannerPresenter::windowHotKeyMessage("", true));
}

} // namespace
} // namespace morvane
