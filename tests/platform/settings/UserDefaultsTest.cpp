/*
 * Checks a settings store kept in a JSON file by working on real files in a temporary folder that
 * each fixture test gets for itself. A test either writes the raw JSON and reads it through the
 * store, or writes through the store and looks at the result with a second instance, the raw text
 * or the file mode. The typed reads answer nothing for a value of another kind, while the loose
 * ones convert it or fall back to zero. Tests that change process-wide state restore the
 * environment afterwards or do their work in a forked child.
 */
#include "platform/settings/UserDefaults.hpp"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/shared/ProcessSignals.hpp"
#include "support/TempDir.hpp"

namespace morvane::user_defaults_test {
namespace {

std::string readText(const std::filesystem::path &path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeText(const std::filesystem::path &path, const std::string &text)
{
    // The stream does not create folders, so they come first. The unnamed stream closes at the end
    // of its statement, so the text is in the file before the caller opens it.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

mode_t modeOf(const std::filesystem::path &path)
{
    // Zeroed, so a failed stat gives mode 0, which matches none of the modes the tests expect.
    struct stat info {};
    ::stat(path.c_str(), &info);
    // Drops the file-type bits and keeps the nine permission bits, so the result compares directly
    // with values such as 0600.
    return info.st_mode & 0777;
}

class UserDefaultsTest : public ::testing::Test {
protected:
    test::TempDir folder;
    // Declared after the folder because its initialiser uses it. Only the path is formed here: the
    // tests rely on the file not existing until something writes it.
    std::filesystem::path file = folder / "Morvane" / "defaults.json";
};

TEST_F(UserDefaultsTest, TypedReadsTellKindsApart)
{
    writeText(file, R"({"no": false, "yes": true, "whole": 5, "wholeFloat": 80.0, "half": 80.5,
        "word": "text", "list": ["a", "b"], "mixed": ["a", 1], "empty": [], "null": null})");
    const UserDefaults defaults(file);
    EXPECT_EQ(defaults.typedBoolean("no"), false);
    EXPECT_EQ(defaults.typedBoolean("absent"), std::nullopt);
    // A number is no boolean to a typed read, even though the loose read takes any non-zero number
    // as true.
    EXPECT_EQ(defaults.typedBoolean("whole"), std::nullopt);
    EXPECT_EQ(defaults.typedBoolean("word"), std::nullopt);
    EXPECT_EQ(defaults.typedInteger("whole"), 5);
    // A float without a fraction still counts as an integer, so 80.0 gives 80, but 80.5 is refused
    // instead of being cut to 80.
    EXPECT_EQ(defaults.typedInteger("wholeFloat"), 80);
    EXPECT_EQ(defaults.typedInteger("half"), std::nullopt);
    EXPECT_EQ(defaults.typedInteger("no"), std::nullopt);
    EXPECT_EQ(defaults.typedNumber("half"), 80.5);
    EXPECT_EQ(defaults.typedNumber("whole"), 5.0);
    EXPECT_EQ(defaults.typedNumber("word"), std::nullopt);
    EXPECT_EQ(defaults.text("word"), "text");
    EXPECT_EQ(defaults.text("list"), std::nullopt);
    EXPECT_EQ(defaults.textList("list"), (std::vector<std::string>{"a", "b"}));
    // One element that is not text rejects the whole list. An empty list is still a present value,
    // distinct from an absent key.
    EXPECT_EQ(defaults.textList("mixed"), std::nullopt);
    EXPECT_EQ(defaults.textList("empty"), std::vector<std::string>{});
    // A stored null reads the same as a key that is not there.
    EXPECT_EQ(defaults.object("null"), std::nullopt);
}

TEST_F(UserDefaultsTest, LooseReadsConvertBetweenKindsAndDefaultToZero)
{
    writeText(file, R"({"yes": true, "one": 1, "zero": 0, "fraction": 2.9, "negative": -2.9,
        "yesText": "YES", "trueText": "true", "numberText": " 12 ", "floatText": "1.25",
        "word": "maybe", "list": [1]})");
    const UserDefaults defaults(file);
    // Integers are cut towards zero, so 2.9 gives 2 and -2.9 gives -2, and text is parsed first,
    // so "1.25" gives 1. Words such as "YES" are true as booleans yet 0 as numbers, and a list is
    // false and 0 throughout.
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
        // Merges into the stored keys instead of replacing them: the earlier ones are still
        // expected below.
        defaults.setValues(Json{{"one", 1}, {"two", "2"}});
        // JSON has no way to write NaN. The key must read back as absent, and the writes after it
        // must still succeed.
        defaults.setNumber("nan", std::numeric_limits<double>::quiet_NaN());
        defaults.setText("gone", "x");
        defaults.remove("gone");
        EXPECT_TRUE(defaults.lastWriteSucceeded());
    }
    // A new instance on the same path can only know what reached the file, not what the first one
    // held in memory.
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
    // Both the file and the folder the store creates are closed to everyone but the owner.
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(file.parent_path()), 0700u);
    ::chmod(file.c_str(), 0640);
    defaults.setBoolean("a", false);
    // The mode set by hand has to survive the next save, which must not fall back to 0600.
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
    // A save that replaced the path itself would turn the link into a plain file and leave the
    // target without the new key.
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_EQ(UserDefaults(real).typedInteger("added"), 2);
    EXPECT_EQ(UserDefaults(real).typedInteger("kept"), 1);
}

// Every unreadable file is kept under a name of its own: a later one never replaces it.
TEST_F(UserDefaultsTest, KeepsEachUnreadableFileAsideInsteadOfLosingIt)
{
    // Cut-off text, valid JSON that is no object, and a trailing comma: all three count as
    // unreadable.
    const std::string broken[] = {"{\"a\": tru", "[1, 2]", "{\"a\": 1,}"};
    for (const auto &text : broken) {
        writeText(file, text);
        UserDefaults defaults(file);
        EXPECT_EQ(defaults.object("a"), std::nullopt);
        defaults.setBoolean("b", true);
        EXPECT_TRUE(defaults.lastWriteSucceeded());
        // With the broken file moved aside, the same path takes a fresh file that loads normally.
        EXPECT_EQ(UserDefaults(file).typedBoolean("b"), true);
    }
    const auto aside = [&](const char *suffix) {
        // Appends to the name without a separator, giving "defaults.json.unreadable" beside the
        // original. The first file kept gets no number and the next ones count from 2.
        auto path = file;
        path += suffix;
        return readText(path);
    };
    EXPECT_EQ(aside(".unreadable"), broken[0]);
    EXPECT_EQ(aside(".unreadable-2"), broken[1]);
    EXPECT_EQ(aside(".unreadable-3"), broken[2]);
}

// A number beyond a double's range costs only its own key, not every setting in the file.
TEST_F(UserDefaultsTest, IgnoresOnlyTheKeyOfANumberOutOfRange)
{
    // A double ends near 1.8e308, so 1e400 and an integer of 400 nines both overflow, while 1e-400
    // merely underflows to 0 and keeps its key. The same digits inside quotes are text and stay
    // untouched.
    writeText(file, R"({"big": 1e400, "negative": -2.5E+999, "long": )" + std::string(400, '9') +
                        R"(, "tiny": 1e-400, "text": "1e400", "list": [1e400, 2],)"
                        R"( "kept": 7, "flag": true})");
    UserDefaults defaults(file);
    EXPECT_EQ(defaults.object("big"), std::nullopt);
    EXPECT_EQ(defaults.object("negative"), std::nullopt);
    EXPECT_EQ(defaults.object("long"), std::nullopt);
    EXPECT_EQ(defaults.typedNumber("tiny"), 0.0);
    EXPECT_EQ(defaults.text("text"), "1e400");
    // Inside a list the number turns into null, so the other elements keep their positions.
    EXPECT_EQ(defaults.object("list"), Json::parse("[null, 2]"));
    EXPECT_EQ(defaults.typedInteger("kept"), 7);
    EXPECT_EQ(defaults.typedBoolean("flag"), true);
}

// Loading is linear in the file's size: a file of many keys loads whole and in order (a
// quadratic load of this one takes minutes).
TEST_F(UserDefaultsTest, LoadsAFileOfManyKeysInOrder)
{
    constexpr int keys = 200000;
    std::string text = "{";
    for (int i = 0; i < keys; ++i) {
        text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ",";
    }
    // Every entry in the loop ends in a comma, so this repeated key closes valid JSON. The size
    // stays 200000, not 200001.
    text += "\"k0\": -1}";
    writeText(file, text);
    UserDefaults defaults(file);
    const auto &values = defaults.dictionaryRepresentation();
    ASSERT_EQ(values.size(), std::size_t(keys));
    EXPECT_EQ(values.begin().key(), "k0");
    EXPECT_EQ(defaults.typedInteger("k0"), -1); // a repeated key keeps its place, last value
    EXPECT_EQ((--values.end()).key(), "k" + std::to_string(keys - 1));
    EXPECT_EQ(defaults.typedInteger("k123456"), 123456);
}

// A save past the process's file-size limit fails and leaves no temporary file, instead of
// ending the program.
TEST_F(UserDefaultsTest, FailsASavePastTheFileSizeLimitAndCleansUp)
{
    UserDefaults(file).setText("small", "kept");
    const auto before = readText(file);
    // The limit is lowered in a child only, as an unprivileged process cannot raise a hard limit
    // again and later tests need to write freely.
    const pid_t child = ::fork();
    if (child == 0) {
        // Has to come before the save: a write past the limit raises SIGXFSZ, whose default action
        // ends the process, and the WIFEXITED check would then fail.
        prepareProcessSignals();
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        UserDefaults defaults(file);
        defaults.setText("large", std::string(100000, 'x'));
        ::_exit(defaults.lastWriteSucceeded() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    // The child exits with 0 when the save failed as it should, and with 1 when it claimed
    // success.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reported success";
    EXPECT_EQ(readText(file), before);
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(file.parent_path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"defaults.json"});
}

// A relative HOME must not put the settings inside the folder the program was started in.
TEST_F(UserDefaultsTest, ARelativeHomeCountsAsUnset)
{
    // Copies the value, since later setenv calls may invalidate the pointer from getenv, and keeps
    // an unset variable apart from an empty one so that it can be restored as unset.
    const auto saved = [](const char *name) {
        const char *value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto home = saved("HOME");
    const auto config = saved("XDG_CONFIG_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", "relative", 1);
    const auto path = UserDefaults::fileForDomain(UserDefaults::standardDomain);
    EXPECT_TRUE(path.is_absolute()) << path;
    ::unsetenv("HOME");
    // The same path with HOME missing shows that the relative value was ignored, not resolved
    // against some folder.
    EXPECT_EQ(UserDefaults::fileForDomain(UserDefaults::standardDomain), path);
    home ? ::setenv("HOME", home->c_str(), 1) : ::unsetenv("HOME");
    config ? ::setenv("XDG_CONFIG_HOME", config->c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
}

TEST_F(UserDefaultsTest, DomainsLiveInTheConfigFolder)
{
    const char *saved = std::getenv("XDG_CONFIG_HOME");
    const std::optional<std::string> previous =
        saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
    EXPECT_EQ(UserDefaults::fileForDomain(UserDefaults::standardDomain), file);
    EXPECT_EQ(UserDefaults::standard()->file(), file);
    // The earlier store has a folder of its own beside the standard one, under the same config
    // folder.
    EXPECT_EQ(UserDefaults::earlier()->file(), folder / "Ulvar" / "defaults.json");
    previous ? ::setenv("XDG_CONFIG_HOME", previous->c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
}

} // namespace
} // namespace morvane::user_defaults_test
