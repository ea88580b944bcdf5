/*
 * Checks how spooled lines are claimed so that they survive on disk until they are stored. A drain
 * moves a day's file to a claim name built from the process id, hands over its bytes and leaves
 * the claim in place. From there release removes it, while abandon gives it up for a later drain
 * to take. Received lines can also enter directly as a claim of this process through keep.
 * Restarts are acted out within one process by abandoning claims and draining again.
 */
#include "platform/claude/ingest/ClaudeSpoolClaim.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/FileBytes.hpp"
#include "support/TempDir.hpp"

namespace morvane {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

// What one drain handed over: claim path to its bytes, in the order taken.
struct Taken {
    std::vector<fs::path> claims;
    std::map<fs::path, std::string> bytes;
};

// The held set names claims the caller still has, which the drain must not hand over again. Its
// empty default matches a process that has just started.
Taken drain(const fs::path &folder, const std::set<fs::path> &held = {})
{
    Taken taken;
    ClaudeSpoolClaim::drainFolder(
        folder,
        [&](const fs::path &claim, std::string_view bytes) {
            taken.claims.push_back(claim);
            // The bytes arrive as a view, so they are copied to outlast the callback.
            taken.bytes[claim] = std::string(bytes);
        },
        held);
    return taken;
}

std::vector<std::string> names(const fs::path &folder)
{
    std::vector<std::string> found;
    for (const auto &entry : fs::directory_iterator(folder)) {
        found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

TEST(ClaudeSpoolClaim, AClaimStaysUntilReleasedAndIsFoundAgainOnceItsHolderHasEnded)
{
    TempDir spool;
    // Mode 0700, the same that keep gives a folder it creates.
    fs::permissions(spool.path(), fs::perms::owner_all);
    writeBytes(spool / "2025-03-01.ndjson", "one\n");

    const auto first = drain(spool.path());
    ASSERT_EQ(first.claims.size(), 1u);
    const auto claim = first.claims[0];
    EXPECT_EQ(first.bytes.at(claim), "one\n");
    EXPECT_EQ(claim.filename(), ClaudeSpoolClaim::claimName("2025-03-01.ndjson", ::getpid()));
    EXPECT_EQ(readBytes(claim), "one\n") << "the lines stay on disk until they are stored";
    EXPECT_FALSE(fs::exists(spool / "2025-03-01.ndjson"));

    // The bridge starts the day's file again; a drain of this process while the first
    // claim is held takes only the new lines, under a name of its own.
    writeBytes(spool / "2025-03-01.ndjson", "two\n");
    const auto second = drain(spool.path(), {claim});
    ASSERT_EQ(second.claims.size(), 1u);
    // Reusing the name would replace the first claim's file, and its unreleased line would be
    // lost.
    EXPECT_NE(second.claims[0], claim);
    EXPECT_EQ(second.bytes.at(second.claims[0]), "two\n");
    EXPECT_EQ(readBytes(claim), "one\n");

    // This process ended without releasing them (killed): the next start, holding
    // nothing, takes both back.
    EXPECT_TRUE(drain(spool.path()).claims.empty()) << "held by this process";
    // The names still carry the id of a live process, so without these calls the next drain would
    // come back empty, like the one above.
    ClaudeSpoolClaim::abandon(claim);
    ClaudeSpoolClaim::abandon(second.claims[0]);
    const auto afterRestart = drain(spool.path());
    ASSERT_EQ(afterRestart.claims.size(), 2u);
    // A multiset ignores the order in which the two claims are found, yet would still show the
    // same content taken twice.
    std::multiset<std::string> contents;
    for (const auto &[path, bytes] : afterRestart.bytes) {
        contents.insert(bytes);
    }
    EXPECT_EQ(contents, (std::multiset<std::string>{"one\n", "two\n"}));

    for (const auto &taken : afterRestart.claims) {
        ClaudeSpoolClaim::release(taken);
    }
    // Released claims leave no file behind, so the drain below has nothing to find.
    EXPECT_TRUE(names(spool.path()).empty());
    EXPECT_TRUE(drain(spool.path()).claims.empty());
}

TEST(ClaudeSpoolClaim, TakesBackAnAbandonedClaimAsItsOwnAndLeavesARunningOnesAlone)
{
    TempDir spool;
    fs::permissions(spool.path(), fs::perms::owner_all);
    // A pid far above any in use stands for a drain that died; pid 1 always runs.
    writeBytes(spool / ClaudeSpoolClaim::claimName("2025-03-01.ndjson", 999'999'999), "dead\n");
    writeBytes(spool / ClaudeSpoolClaim::claimName("2025-03-01.ndjson", 1), "running\n");

    const auto taken = drain(spool.path());
    ASSERT_EQ(taken.claims.size(), 1u);
    EXPECT_EQ(taken.bytes.at(taken.claims[0]), "dead\n");
    EXPECT_EQ(taken.claims[0].filename(),
              ClaudeSpoolClaim::claimName("2025-03-01.ndjson", ::getpid()))
        << "renamed as this process's, so another drain knows it is held";
    EXPECT_TRUE(fs::exists(spool / ClaudeSpoolClaim::claimName("2025-03-01.ndjson", 1)));
    // With the old name gone, the claim was moved, not copied, so its line cannot be taken a
    // second time under the dead pid.
    EXPECT_FALSE(fs::exists(spool / ClaudeSpoolClaim::claimName("2025-03-01.ndjson", 999'999'999)));
}

TEST(ClaudeSpoolClaim, KeepsReceivedLinesAsAPrivateClaimThatALaterDrainTakes)
{
    TempDir home;
    const auto spool = home / "spool"; // made when missing
    const auto kept = ClaudeSpoolClaim::keep(spool, "a\nb\n");
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->parent_path(), spool);
    // Both lines of one call share a single claim, byte for byte.
    EXPECT_EQ(readBytes(*kept), "a\nb\n");
    struct stat status = {};
    ASSERT_EQ(::stat(kept->c_str(), &status), 0);
    // The mask drops the file type bits; 0600 here and 0700 below give access to the owner alone.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(spool.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    const auto another = ClaudeSpoolClaim::keep(spool, "c\n");
    ASSERT_TRUE(another.has_value());
    // Two calls in the same process need different names, or the second would overwrite lines not
    // yet stored.
    EXPECT_NE(*another, *kept);

    EXPECT_TRUE(drain(spool).claims.empty()) << "held by this process";
    ClaudeSpoolClaim::abandon(*kept);
    ClaudeSpoolClaim::abandon(*another);
    const auto afterRestart = drain(spool);
    EXPECT_EQ(afterRestart.claims.size(), 2u);

    // A folder that is not a folder of ours takes nothing.
    writeBytes(home / "file", "");
    // The failure comes back as an empty optional, not as an exception.
    EXPECT_FALSE(ClaudeSpoolClaim::keep(home / "file", "x\n").has_value());
}

} // namespace
} // namespace morvane
