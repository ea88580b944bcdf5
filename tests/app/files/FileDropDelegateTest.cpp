/*
 * Follows a file drag through the delegate: validateDrop, dropEntered and dropUpdated, then either
 * dropExited or performDrop. The delegate hands accepted paths to one callback and the reason for
 * a refusal to another, while its state drives what is shown during the drag. DropFixture records
 * all three, and drag() builds the data a drag would carry.
 */
#include "app/files/FileDropDelegate.hpp"

#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include "support/TempDir.hpp"

namespace morvane {
namespace {

using FileDropTarget::State;

struct Recorded {
    // One inner list for each call of the callback, so a size of 1 means that all paths of a drop
    // arrived together.
    std::vector<std::vector<std::filesystem::path>> opened;
    std::vector<std::string> rejected;
    std::vector<State> states;
};

struct DropFixture {
    Recorded recorded;
    FileDropDelegate delegate{
        [this](std::vector<std::filesystem::path> paths) {
            recorded.opened.push_back(std::move(paths));
        },
        [this](const std::string &message) { recorded.rejected.push_back(message); }};

    DropFixture()
    {
        // The signal carries no state, so it is read at the moment of the signal. This keeps the
        // short-lived first state, which a look after dropEntered() would miss.
        QObject::connect(&delegate, &FileDropDelegate::stateChanged, &delegate,
                         [this] { recorded.states.push_back(delegate.state()); });
    }
};

// The paths become file URLs without a look at the disk, so a test may name files that do not
// exist.
std::unique_ptr<QMimeData> drag(const std::vector<std::filesystem::path> &paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const auto &path : paths) {
        urls.append(QUrl::fromLocalFile(QString::fromStdString(path.string())));
    }
    data->setUrls(urls);
    return data;
}

TEST(FileDropDelegate, ShowsTheCountAtOnceThenTheVerdictAndOpensOnlyTextFiles)
{
    test::TempDir dir;
    DropFixture fixture;
    // None of the three is created in the folder, so the verdict here can only come from their
    // names.
    const auto data = drag({dir / "a.md", dir / "b.txt", dir / "c.png"});

    ASSERT_TRUE(fixture.delegate.validateDrop(*data));
    fixture.delegate.dropEntered(*data);
    // The first state counts all three items before they are judged; the second splits them into
    // two to open and one to skip.
    EXPECT_EQ(fixture.recorded.states,
              (std::vector<State>{State::accepting(3), State::partial(2, 1)}));
    EXPECT_TRUE(fixture.delegate.dropUpdated());

    EXPECT_TRUE(fixture.delegate.performDrop(*data));
    EXPECT_EQ(fixture.delegate.state(), State::inactive());
    ASSERT_EQ(fixture.recorded.opened.size(), 1U);
    EXPECT_EQ(fixture.recorded.opened[0],
              (std::vector<std::filesystem::path>{dir / "a.md", dir / "b.txt"}));
    EXPECT_TRUE(fixture.recorded.rejected.empty());
}

TEST(FileDropDelegate, AFolderIsRejectedWithItsName)
{
    test::TempDir dir;
    // A folder with a text file's extension: judging by the name alone would accept it.
    std::filesystem::create_directory(dir / "notes.md");
    DropFixture fixture;
    const auto data = drag({dir / "notes.md"});

    fixture.delegate.dropEntered(*data);
    // During the drag only the general reason shows. The folder's name appears in the message
    // after the drop.
    EXPECT_EQ(fixture.delegate.state(), State::rejecting("Morvane opens text files"));
    EXPECT_FALSE(fixture.delegate.dropUpdated());
    // Dropping on a rejecting target still has an effect: it opens nothing but reports why.
    fixture.delegate.performDrop(*data);
    EXPECT_TRUE(fixture.recorded.opened.empty());
    EXPECT_EQ(fixture.recorded.rejected,
              (std::vector<std::string>{
                  "Morvane opens files, not folders — \u201cnotes.md\u201d is a folder."}));
}

TEST(FileDropDelegate, SeveralUnsupportedItemsAreRejectedTogether)
{
    DropFixture fixture;
    const auto data = drag({"/tmp/photo.png", "/tmp/clip.mov"});
    fixture.delegate.dropEntered(*data);
    // With several unsupported items no single name is given. The message after the drop adds
    // their number instead.
    EXPECT_EQ(fixture.delegate.state().title(), "None of these are text files");
    fixture.delegate.performDrop(*data);
    EXPECT_EQ(fixture.recorded.rejected,
              (std::vector<std::string>{"None of those 2 items are text files."}));
}

TEST(FileDropDelegate, LeavingHidesTheVerdictAndADragWithoutFilesIsRefused)
{
    DropFixture fixture;
    const auto files = drag({"/tmp/notes.md"});
    fixture.delegate.dropEntered(*files);
    EXPECT_EQ(fixture.delegate.state(), State::accepting(1));
    fixture.delegate.dropExited();
    EXPECT_EQ(fixture.delegate.state(), State::inactive());

    // Neither carries a local file: one has words only, the other a URL that points to the web.
    QMimeData text;
    text.setText(QStringLiteral("just words"));
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.com/notes.md"))});
    for (const QMimeData *data : {&text, &web}) {
        EXPECT_FALSE(fixture.delegate.validateDrop(*data));
        fixture.recorded.states.clear();
        // Entered and dropped although validateDrop() refused, to show that the delegate does not
        // depend on the caller heeding that answer. Each drop adds one message, hence two in the
        // end.
        fixture.delegate.dropEntered(*data);
        EXPECT_EQ(fixture.delegate.state(), State::inactive());
        fixture.delegate.performDrop(*data);
    }
    EXPECT_EQ(
        fixture.recorded.rejected,
        (std::vector<std::string>{"Morvane could not read that.", "Morvane could not read that."}));
}

} // namespace
} // namespace morvane
