#include "app/settings/LibraryTransfer.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "app/persistence/InMemoryClipboardStore.hpp"
#include "app/support/ScriptedStore.hpp"
#include "app/support/TestSettings.hpp"
#include "support/AwaitTask.hpp"
#include "support/TempDir.hpp"

namespace morvane::library_transfer_test {
namespace {

Date at(double seconds)
{
    return dateFromReferenceSecondsUnchecked(700'000'000.0 + seconds);
}

std::string readAll(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class LibraryTransferTest : public ::testing::Test {
protected:
    test::TempDir folder;
    test::TestSettings settings;
    Date now = at(1000);
    std::unique_ptr<ClipboardRepository> repository =
        std::make_unique<ClipboardRepository>(std::make_shared<InMemoryClipboardStore>(),
                                              settings.store(), nullptr, [this] { return now; });

    void SetUp() override { settings.store().setMinimumCharacterCount(1); }

    void record(const std::string &text, double seconds)
    {
        ClipCapture capture;
        capture.rawText = text;
        capture.capturedAt = at(seconds);
        ASSERT_TRUE(repository->record(capture));
    }

    std::vector<ClipboardItem> exportable()
    {
        return test::awaitTask(repository->exportableItems()).value();
    }

    std::string wholeText(const ClipSummary &summary)
    {
        const auto item = test::awaitTask(repository->fullItem(summary.item.id));
        return item ? item->rawText : "<no text>";
    }

    QString path(const char *name) { return QString::fromStdString((folder / name).string()); }

    LibraryTransfer::Result importFile(const QString &file)
    {
        const auto read = test::awaitResult(LibraryTransfer::readFileInBackground(file));
        return LibraryTransfer::importRead(read, *repository);
    }
};

TEST_F(LibraryTransferTest, ExportWritesAPrivateFileAndLeavesSecretsOutUnlessAsked)
{
    record("first clip", 1);
    record("token = ghp_abcdefghijklmnopqrstuvwxyz0123456789", 2);
    ASSERT_TRUE(repository->summaries()[0].item.isSensitive);
    // An existing file that others could read is replaced by a private one.
    std::ofstream(folder / "out.json") << "old";
    ::chmod((folder / "out.json").c_str(), 0644);

    const auto result = LibraryTransfer::exportItems(exportable(), path("out.json"), false, now);
    EXPECT_EQ(result.message(),
              "Exported 1 entry to out.json. Left out 1 entry flagged as sensitive.");
    struct stat status {};
    ASSERT_EQ(::stat((folder / "out.json").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(readAll(folder / "out.json").find("ghp_"), std::string::npos);

    const auto all = LibraryTransfer::exportItems(exportable(), path("all.json"), true, now);
    EXPECT_EQ(all.message(), "Exported 2 entries to all.json.");
    EXPECT_NE(readAll(folder / "all.json").find("ghp_"), std::string::npos);

    const auto failed =
        LibraryTransfer::exportItems(exportable(), path("missing/x.json"), true, now);
    EXPECT_TRUE(failed.message()->startsWith("Export failed: "));
}

TEST_F(LibraryTransferTest, ImportingAnExportBackAddsNothingAndIntoAnEmptyLibraryAddsAll)
{
    record("b", 2);
    record("a", 1);
    record("c", 3);
    LibraryTransfer::exportItems(exportable(), path("lib.json"), true, now);
    EXPECT_EQ(importFile(path("lib.json")).message(),
              "Imported 0, skipped 3 already in the library.");

    repository->clearAll();
    EXPECT_EQ(importFile(path("lib.json")).message(),
              "Imported 3, skipped 0 already in the library.");
    std::vector<std::string> texts;
    for (const auto &summary : repository->summaries())
        texts.push_back(wholeText(summary));
    EXPECT_EQ(texts, (std::vector<std::string>{"c", "b", "a"}));
}

TEST_F(LibraryTransferTest, ImportSaysWhyItSkipped)
{
    settings.store().setMaximumCharacterCount(5);
    record("held", 1);
    LibraryTransfer::Document document;
    const auto item = [](std::string text, double seconds) {
        ClipboardItem i;
        i.id = Uuid::generate();
        i.rawText = i.normalizedText = text;
        i.createdAt = i.updatedAt = at(seconds);
        i.contentHash = ClipboardItem::hash(text);
        return i;
    };
    auto gone = item("gone", 3);
    gone.expiresAt = at(10);
    document.items = {item("held", 2), item("far too long", 2), gone, item("new", 4)};
    std::ofstream(folder / "in.json") << document.encoded();
    EXPECT_EQ(importFile(path("in.json")).message(),
              "Imported 1, skipped 3: 1 already in the library, 1 longer than the largest copy "
              "kept, 1 already expired.");

    // An expiry no date can hold is not taken for a past one: the entry is left out.
    auto text = document.encoded();
    const auto at = text.find(R"("expiresAt": ")");
    ASSERT_NE(at, std::string::npos);
    text.replace(at + 14, 4, "9999");
    std::ofstream(folder / "far.json") << text;
    EXPECT_EQ(importFile(path("far.json")).message(),
              "Imported 0, skipped 4: 2 already in the library, 1 longer than the largest copy "
              "kept, 1 with a date outside the years 1678 to 2261.");
}

TEST_F(LibraryTransferTest, ABadFileFailsWithAReasonAndChangesNothing)
{
    record("kept", 1);
    std::filesystem::create_directory(folder / "folder.json");
    std::ofstream(folder / "other.json")
        << R"({"format": "something.else", "version": 1, "exportedAt": "2023-03-08T20:26:40Z", "items": []})";
    std::ofstream(folder / "broken.json") << "{\"format\": \"ulvar.library\", ";
    for (const char *name : {"none.json", "folder.json", "other.json", "broken.json"}) {
        const auto result = importFile(path(name));
        ASSERT_EQ(result.kind, LibraryTransfer::Result::Kind::failed) << name;
        EXPECT_TRUE(result.message()->startsWith("Import failed: ")) << name;
        EXPECT_GT(result.message()->size(), QString("Import failed: ").size() + 3) << name;
    }
    // A file past the limit is refused without being held.
    LibraryTransfer::Document document;
    document.items.resize(1);
    std::ofstream(folder / "big.json") << document.encoded();
    const auto big = LibraryTransfer::readFile(path("big.json"), 64);
    EXPECT_FALSE(big.document);
    EXPECT_TRUE(big.error.contains("larger than 64 bytes"));
    EXPECT_TRUE(LibraryTransfer::readFile(path("big.json"), 4096).document);

    ASSERT_EQ(repository->summaries().size(), 1u);
    EXPECT_EQ(wholeText(repository->summaries()[0]), "kept");
}

} // namespace
} // namespace morvane::library_transfer_test
