/*
 * Checks which folders count as lying inside a generation root, and that a batch of hook events
 * loses those whose payload names such a folder. The first test asks isInside directly; the second
 * pairs recorded payloads with copies moved into a run folder, then compares what
 * droppingGenerationRuns leaves. An event without a readable folder has to survive.
 */
#include "core/claude/ingest/GenerationRunRule.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/codable/Codable.hpp"
#include "support/Fixtures.hpp"

using namespace morvane;

TEST(GenerationRunRule, MatchesTheFolderAndWhatLiesInside)
{
    struct Case {
        const char *folder;
        const char *root;
        bool inside;
    };
    // Whole path components are compared, so generation-other is outside although its text starts
    // with the root's. A root of "/" or "" holds nothing, since it would otherwise claim ordinary
    // sessions too, and a relative pair fails even where the text fits.
    for (const auto &c : {Case{"/d/Morvane/generation/run-a1", "/d/Morvane/generation", true},
                          Case{"/d/Morvane/generation", "/d/Morvane/generation/", true},
                          Case{"/d/Morvane/generation/run-a1/sub", "/d/Morvane/generation", true},
                          Case{"/d/Morvane/generation-other/run", "/d/Morvane/generation", false},
                          Case{"/d/Morvane/generatio", "/d/Morvane/generation", false},
                          Case{"/home/dev/projects/shop", "/d/Morvane/generation", false},
                          Case{"/anything", "/", false}, Case{"/anything", "", false},
                          Case{"generation/run", "generation", false}}) {
        EXPECT_EQ(GenerationRunRule::isInside(c.folder, c.root), c.inside)
            << c.folder << " in " << c.root;
    }
}

TEST(GenerationRunRule, DropsEveryEnvelopeOfARunAndKeepsTheRest)
{
    // The recorded hook payloads of one real run, once as a monitored session and once
    // as if reported from a generation run's private folder.
    const std::string root = "/home/dev/.local/share/Morvane/generation";
    std::vector<ClaudeRawEvent> batch;
    std::size_t kept = 0;
    for (const auto &line : test::readFixtureLines("claude-code/hook-payloads.ndjson")) {
        ClaudeRawEvent session;
        session.channel = ClaudeRawEvent::Channel::hook;
        session.payloadJSON = line;
        batch.push_back(session);
        ++kept;

        auto payload = *codable::parse(line);
        payload["cwd"] = root + "/run-Xk29aB";
        ClaudeRawEvent run = session;
        run.payloadJSON = codable::dump(payload);
        EXPECT_TRUE(GenerationRunRule::isGenerationRun(run, root));
        batch.push_back(run);
    }
    ClaudeRawEvent noFolder;
    noFolder.payloadJSON = R"({"session_id":"x","hook_event_name":"Stop"})";
    batch.push_back(noFolder);
    ClaudeRawEvent notJson;
    notJson.payloadJSON = "{";
    batch.push_back(notJson);
    kept += 2;

    const auto left = GenerationRunRule::droppingGenerationRuns(batch, root);
    ASSERT_EQ(left.size(), kept);
    for (const auto &raw : left) {
        // The word stands in root, so a surviving run would show it here; the fixture's own lines
        // must stay free of it.
        EXPECT_EQ(raw.payloadJSON.find("generation"), std::string::npos);
    }
    EXPECT_EQ(left.front().payloadJSON, batch.front().payloadJSON);
}
