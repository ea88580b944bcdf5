#include "app/files/FileOpener.hpp"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <exception>
#include <optional>

#include "core/files/FileOpenError.hpp"
#include "core/shared/Error.hpp"
#include "support/FileBytes.hpp"
#include "support/TempDir.hpp"

using namespace morvane;
using morvane::test::TempDir;
using morvane::test::writeBytes;

namespace {

// The application whose event loop the awaits resume on, for the length of one test,
// unless the test program already has one.
class ApplicationScope {
public:
    ApplicationScope()
    {
        if (QCoreApplication::instance() == nullptr) {
            m_application.emplace(m_argc, m_argv);
        }
    }

private:
    int m_argc = 1;
    char m_name[18] = "morvane_app_tests";
    char *m_argv[2] = {m_name, nullptr};
    std::optional<QCoreApplication> m_application;
};

// Runs the task to its end and rethrows what it threw (QCoro::waitFor would wait forever
// on a task that fails).
template <typename T> T await(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            result = co_await task;
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done) {
        loop.exec();
    }
    if (error) {
        std::rethrow_exception(error);
    }
    return std::move(*result);
}

std::optional<FileOpenError> openError(FileOpener &opener, const std::filesystem::path &path)
{
    try {
        await(opener.open(path));
    } catch (const Failure<FileOpenError> &failure) {
        return failure.error();
    }
    return std::nullopt;
}

} // namespace

TEST(FileOpener, OpensALocationOnceThroughLinksAndDots)
{
    ApplicationScope application;
    TempDir dir;
    std::filesystem::create_directory(dir / "real");
    writeBytes(dir / "real" / "notes.md", "# Notes\n");
    std::filesystem::create_symlink(dir / "real", dir / "link");
    OpenFileStore store;
    FileOpener opener(&store);

    const Uuid viaLink = await(opener.open(dir / "link" / "notes.md"));
    const Uuid viaDots = await(opener.open(dir / "real" / ".." / "real" / "notes.md"));
    EXPECT_EQ(viaLink, viaDots);
    ASSERT_EQ(store.files().size(), 1u);
    const TextFile &file = store.files().front();
    EXPECT_EQ(file.url, std::filesystem::canonical(dir / "real" / "notes.md"));
    EXPECT_EQ(file.displayName, "notes.md");
    EXPECT_EQ(file.format, ContentFormat::markdown);
}

TEST(FileOpener, OverlappingOpensOfOneFileShareOneEntry)
{
    ApplicationScope application;
    TempDir dir;
    writeBytes(dir / "a.txt", "text\n");
    OpenFileStore store;
    FileOpener opener(&store);

    auto first = opener.open(dir / "a.txt");
    auto second = opener.open(dir / "a.txt");
    const Uuid one = await(std::move(first));
    const Uuid two = await(std::move(second));
    EXPECT_EQ(one, two);
    EXPECT_EQ(store.files().size(), 1u);
}

TEST(FileOpener, PassesTheReadersErrorOnAndLeavesTheStoreAlone)
{
    ApplicationScope application;
    TempDir dir;
    writeBytes(dir / "binary.dat", std::string("\0\1\2", 3));
    OpenFileStore store;
    FileOpener opener(&store);

    EXPECT_EQ(openError(opener, dir / "gone.md"), FileOpenError::missing("gone.md"));
    EXPECT_EQ(openError(opener, dir.path()), FileOpenError::notAFile(dir.path().filename()));
    EXPECT_EQ(openError(opener, dir / "binary.dat"), FileOpenError::notText("binary.dat"));
    EXPECT_TRUE(store.files().empty());
}
