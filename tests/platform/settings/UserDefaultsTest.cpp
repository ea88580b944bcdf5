#include "platform/settings/UserDefaults.hpp"

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/TempDir.hpp"

namespace morvane {
namespace {

std::string readText(const std::filesystem::path &path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeText(const std::filesystem::path &path, const std::string &text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

mode_t modeOf(const std::filesystem::path &path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

class UserDefaultsTest : public ::testing::Test {
protected:
    test::TempDir folder;
    std::filesystem::path file = folder / "Morvane" / "defaults.json";
};

TEST_F(UserDefaultsTest, TypedReadsTellKindsApart)
{
    writeText(file, R"({"no": false, "yes": true, "whole": 5, "wholeFloat": 80.0, "half": 80.5,
        "word": "text", "list": ["a", "b"], "mixed": ["a", 1], "empty": [], "null": null})");
    const UserDefaults defaults(file);
    EXPECT_EQ(defaults.typedBoolean("no"), false);
    EXPECT_EQ(defaults.typedBoolean("absent"), std::nullopt);
    EXPECT_EQ(defaults.typedBoolean("whole"), std::nullopt);
    EXPECT_EQ(defaults.typedBoolean("word"), std::nullopt);
    EXPECT_EQ(defaults.typedInteger("whole"), 5);
    EXPECT_EQ(defaults.typedInteger("wholeFloat"), 80);
    EXPECT_EQ(defaults.typedInteger("half"), std::nullopt);
    EXPECT_EQ(defaults.typedInteger("no"), std::nullopt);
    EXPECT_EQ(defaults.typedNumber("half"), 80.5);
    EXPECT_EQ(defaults.typedNumber("whole"), 5.0);
    EXPECT_EQ(defaults.typedNumber("word"), std::nullopt);
    EXPECT_EQ(defaults.text("word"), "text");
    EXPECT_EQ(defaults.text("list"), std::nullopt);
    EXPECT_EQ(defaults.textList("list"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(defaults.textList("mixed"), std::nullopt);
    EXPECT_EQ(defaults.textList("empty"), std::vector<std::string>{});
    EXPECT_EQ(defaults.object("null"), std::nullopt);
}

TEST_F(UserDefaultsTest, LooseReadsConvertBetweenKindsAndDefaultToZero)
{
    writeText(file, R"({"yes": true, "one": 1, "zero": 0, "fraction": 2.9, "negative": -2.9,
        "yesText": "YES", "trueText": "true", "numberText": " 12 ", "floatText": "1.25",
        "word": "maybe", "list": [1]})");
    const UserDefaults defaults(file);
    const struct {
        const char *key;
        bool boolean;
        std::int64_t integer;
        double number;
    } cases[] = {
        {"absent", false, 0, 0},      {"yes", true, 1, 1},        {"one", true, 1, 1},
        {"zero", false, 0, 0},        {"fraction", true, 2, 2.9}, {"negative", true, -2, -2.9},
        {"yesText", true, 0, 0},      {"trueText", true, 0, 0},   {"numberText", true, 12, 12},
        {"floatText", true, 1, 1.25}, {"word", false, 0, 0},      {"list", false, 0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(defaults.boolean(c.key), c.boolean) << c.key;
        EXPECT_EQ(defaults.integer(c.key), c.integer) << c.key;
        EXPECT_EQ(defaults.number(c.key), c.number) << c.key;
    }
}

TEST_F(UserDefaultsTest, EveryWriteIsOnDiskForTheNextInstance)
{
    {
        UserDefaults defaults(file);
        defaults.setBoolean("flag", false);
        defaults.setInteger("count", -3);
        defaults.setNumber("zoom", 1.25);
        defaults.setText("name", "é ~/x");
        defaults.setTextList("ids", {"b", "a"});
        defaults.setValues(Json{{"one", 1}, {"two", "2"}});
        defaults.setNumber("nan", std::numeric_limits<double>::quiet_NaN());
        defaults.setText("gone", "x");
        defaults.remove("gone");
        EXPECT_TRUE(defaults.lastWriteSucceeded());
    }
    const UserDefaults reread(file);
    EXPECT_EQ(reread.typedBoolean("flag"), false);
    EXPECT_EQ(reread.typedInteger("count"), -3);
    EXPECT_EQ(reread.typedNumber("zoom"), 1.25);
    EXPECT_EQ(reread.text("name"), "é ~/x");
    EXPECT_EQ(reread.textList("ids"), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(reread.typedInteger("one"), 1);
    EXPECT_EQ(reread.text("two"), "2");
    EXPECT_EQ(reread.object("nan"), std::nullopt);
    EXPECT_EQ(reread.object("gone"), std::nullopt);
    // Keys keep the order they were first written in.
    EXPECT_EQ(reread.dictionaryRepresentation().begin().key(), "flag");
}

TEST_F(UserDefaultsTest, WritesPrivateFilesAndKeepsAnExistingMode)
{
    UserDefaults defaults(file);
    EXPECT_FALSE(std::filesystem::exists(file)); // reading builds nothing
    defaults.setBoolean("a", true);
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(file.parent_path()), 0700u);
    ::chmod(file.c_str(), 0640);
    defaults.setBoolean("a", false);
    EXPECT_EQ(modeOf(file), 0640u);
    // No temporary sibling is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(UserDefaultsTest, WritesThroughALinkedFile)
{
    const auto real = folder / "dotfiles" / "defaults.json";
    writeText(real, R"({"kept": 1})");
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::create_symlink(real, file);
    UserDefaults defaults(file);
    defaults.setInteger("added", 2);
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_EQ(UserDefaults(real).typedInteger("added"), 2);
    EXPECT_EQ(UserDefaults(real).typedInteger("kept"), 1);
}

TEST_F(UserDefaultsTest, KeepsAnUnreadableFileAsideInsteadOfLosingIt)
{
    for (const std::string broken : {"{\"a\": tru", "[1, 2]"}) {
        writeText(file, broken);
        UserDefaults defaults(file);
        EXPECT_EQ(defaults.object("a"), std::nullopt);
        defaults.setBoolean("b", true);
        auto aside = file;
        aside += ".unreadable";
        EXPECT_EQ(readText(aside), broken);
        EXPECT_EQ(UserDefaults(file).typedBoolean("b"), true);
        std::filesystem::remove(aside);
    }
}

TEST_F(UserDefaultsTest, DomainsLiveInTheConfigFolder)
{
    const char *saved = std::getenv("XDG_CONFIG_HOME");
    const std::optional<std::string> previous =
        saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
    EXPECT_EQ(UserDefaults::fileForDomain(UserDefaults::standardDomain), file);
    EXPECT_EQ(UserDefaults::standard()->file(), file);
    EXPECT_EQ(UserDefaults::earlier()->file(), folder / "Ulvar" / "defaults.json");
    previous ? ::setenv("XDG_CONFIG_HOME", previous->c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
}

} // namespace
} // namespace morvane
