#include "app/settings/DefaultReader.hpp"

#include <filesystem>
#include <fstream>

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/settings/DefaultApplications.hpp"
#include "support/TempDir.hpp"

namespace morvane {
namespace {

// Points the desktop's folders at a temporary home for the life of the object.
class TemporaryDesktop {
public:
    TemporaryDesktop()
    {
        for (const char *name : names) {
            m_saved.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        }
        std::filesystem::create_directories(m_folder / "data/applications");
        std::filesystem::create_directories(m_folder / "config");
        std::filesystem::create_directories(m_folder / "dirs");
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((m_folder / "data").string()));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((m_folder / "config").string()));
        qputenv("XDG_CONFIG_DIRS", QByteArray::fromStdString((m_folder / "dirs").string()));
        qunsetenv("XDG_CURRENT_DESKTOP");
    }
    ~TemporaryDesktop()
    {
        for (const auto &[name, set, value] : m_saved) {
            set ? qputenv(name, value) : qunsetenv(name);
        }
    }
    const test::TempDir &folder() const { return m_folder; }

private:
    static constexpr const char *names[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS",
                                            "XDG_CURRENT_DESKTOP"};
    struct Saved {
        const char *name;
        bool set;
        QByteArray value;
    };
    test::TempDir m_folder;
    std::vector<Saved> m_saved;
};

TEST(DefaultReader, ReadsAndClaimsTheMarkdownHandlerThroughXdgMime)
{
    TemporaryDesktop desktop;
    const auto &home = desktop.folder();
    std::ofstream(home / "data/applications/org.example.Reader.desktop")
        << "[Desktop Entry]\nType=Application\nName=Example Reader\nExec=reader %f\n"
           "MimeType=text/markdown;\n";
    std::ofstream(home / "config/mimeapps.list")
        << "[Default Applications]\ntext/markdown=org.example.Reader.desktop\n";

    DefaultReader reader(std::make_shared<XdgDefaultApplications>("/opt/morvane dir/bin/morvane"));
    EXPECT_EQ(reader.status(), "No app is set to open Markdown files.");
    reader.read();
    EXPECT_EQ(reader.status(), "Markdown files open in Example Reader.");
    EXPECT_FALSE(reader.isDefault());

    QSignalSpy changed(&reader, &DefaultReader::changed);
    reader.claim();
    EXPECT_TRUE(reader.isAsking());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reader.isAsking(); }, 20000));
    EXPECT_EQ(reader.failure(), std::nullopt);
    EXPECT_TRUE(reader.isDefault());
    EXPECT_EQ(reader.status(), "Morvane is already the default.");

    // The entry was installed for the user, starting the running program.
    std::ifstream entry(home / "data/applications/morvane.desktop");
    const std::string text{std::istreambuf_iterator<char>(entry), {}};
    EXPECT_NE(text.find("Exec=\"/opt/morvane dir/bin/morvane\" %F\n"), std::string::npos);
    EXPECT_NE(text.find("MimeType=text/markdown;"), std::string::npos);
}

class FakeApplications final : public DefaultApplications {
public:
    bool knowsMarkdown = true;
    std::optional<Handler> current;
    std::optional<std::string> refusal;

    std::optional<std::string> markdownType() const override
    {
        return knowsMarkdown ? std::optional<std::string>("text/markdown") : std::nullopt;
    }
    std::optional<Handler> handler(const std::string &) const override { return current; }
    std::string ownId() const override { return "morvane.desktop"; }
    std::optional<std::string> makeDefault(const std::string &) override
    {
        if (!refusal) {
            current = Handler{"morvane.desktop", "Morvane"};
        }
        return refusal;
    }
};

TEST(DefaultReader, FailuresShowUntilAClaimReplacesThem)
{
    auto system = std::make_shared<FakeApplications>();
    DefaultReader reader(system);
    system->knowsMarkdown = false;
    reader.read();
    EXPECT_EQ(reader.failure(), DefaultReader::unknownTypeMessage());
    EXPECT_EQ(reader.status(), "No app is set to open Markdown files.");

    system->knowsMarkdown = true;
    reader.read();
    EXPECT_EQ(reader.failure(), DefaultReader::unknownTypeMessage()); // reading never clears it

    system->refusal = "the desktop said no";
    reader.claim();
    EXPECT_EQ(reader.failure(), std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reader.isAsking(); }, 10000));
    EXPECT_EQ(reader.failure(), "the desktop said no");
    EXPECT_FALSE(reader.isDefault());

    system->refusal.reset();
    reader.claim();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reader.isAsking(); }, 10000));
    EXPECT_EQ(reader.failure(), std::nullopt);
    EXPECT_TRUE(reader.isDefault());
}

} // namespace
} // namespace morvane
