/*
 * Checks how the narrative model decides whether to ask for a narrative, what it sends and what it
 * keeps of the answer. consider() either holds the session back and returns nothing, or returns a
 * future for a run that goes on in the event loop, which finish() pumps until the outcome is
 * stored. Replies are scripted in the order they are used up, and time is passed in as an
 * argument, so long waits are tested without waiting. The privacy mode is read through a callback,
 * so a test can change it between a decision and its request.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QCoreApplication>
#include <QTest>

#include <sys/stat.h>

#include "app/claude/narrative/ContextNarrativeModel.hpp"
#include "core/claude/narrative/ContextNarrativePrompt.hpp"
#include "support/ScriptedGenerator.hpp"
#include "support/TempDir.hpp"

namespace morvane {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// model and not move into the test's own. Without it a failed comparison would print raw bytes.
void PrintTo(const ContextNarrativeModel::Status &status, std::ostream *os)
{
    *os << "status " << static_cast<int>(status.tag()) << " hold "
        << static_cast<int>(status.hold().tag()) << " wait " << status.hold().wait() << " \""
        << status.message() << "\"";
}

namespace context_narrative_model_test {
namespace {

using Status = ContextNarrativeModel::Status;
using Hold = ContextNarrativeTrigger::Hold;
using K = ClaudeNarrativeKind;
using test::ScriptedGenerator;
using test::TempDir;
namespace fs = std::filesystem;

// Tests give times as offsets from this base in seconds, so at(60) is 1750000060 and negative
// offsets are moments before it.
constexpr double T0 = 1'750'000'000;

Date at(double seconds)
{
    return Date(
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(T0 + seconds)));
}

void write(const fs::path &file, const std::string &text)
{
    fs::create_directories(file.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the text is on disk when
    // the function returns. Binary mode keeps the bytes as given.
    std::ofstream(file, std::ios::binary) << text;
}

// The words before the brace are deliberate: an answer may wrap its JSON in prose and still be
// accepted. The lines also come in a different order from the one the narrative ends up with.
const std::string validAnswer = R"(Here: {"lines":[{"kind":"hasRead","text":"It read src/a.txt."},)"
                                R"({"kind":"groundedIn","text":"It follows CLAUDE.md."}]})";
// Names a file the session never touched.
const std::string unknownFileAnswer =
    R"({"lines":[{"kind":"groundedIn","text":"It follows CLAUDE.md."},)"
    R"({"kind":"hasRead","text":"It read secret.txt."}]})";

// Runs the event loop until the run has stored its outcome.
void finish(const std::optional<QFuture<void>> &run)
{
    // An empty value means consider() held the session back. ASSERT leaves only this helper, so
    // the calling test is marked as failed but carries on.
    ASSERT_TRUE(run.has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return run->isFinished(); }, 10000));
}

// Builds one model over a small project folder. The members the model uses stand above it, so they
// are created before it and destroyed after it.
class ContextNarrativeModelTest : public ::testing::Test {
protected:
    TempDir dir;
    const std::string project = (dir / "p").string();
    // Shared with the model, so a test can script replies and read the requests while the model
    // uses it.
    std::shared_ptr<ScriptedGenerator> generator = std::make_shared<ScriptedGenerator>();
    // The model asks for this through its callback, so an assignment in the middle of a test takes
    // effect the next time it asks.
    ClaudePrivacyMode mode = ClaudePrivacyMode::structured;
    bool enabled = true;
    std::unique_ptr<ContextNarrativeModel> model = std::make_unique<ContextNarrativeModel>(
        generator, [this] { return mode; }, [this] { return enabled; }, "/home/u");

    void SetUp() override
    {
        // These three files are the complete listing of the project; the counts in the listing
        // test start from them.
        write(dir / "p/src/a.txt", "a");
        write(dir / "p/README.md", "r");
        write(dir / "p/CLAUDE.md", "# Build\nmake\n## Test\n");
    }

    // A session of the project that read src/a.txt under its CLAUDE.md; `reads` more reads
    // change its hash.
    ClaudeSessionState session(int reads = 1, std::string id = "s-1") const
    {
        ClaudeSessionState state;
        state.session.id = {std::move(id)};
        state.session.projectPath = project;
        ClaudeInstructionSource instruction;
        instruction.path = project + "/CLAUDE.md";
        instruction.kind = ClaudeInstructionKind::project;
        // The size of the CLAUDE.md written in SetUp: 8 bytes for the first heading line, 5 for
        // "make" and 8 for the second heading.
        instruction.byteCount = 21;
        // Loaded before the first read, so the events follow the instructions in time.
        instruction.loadedAt = at(-200);
        state.instructions.push_back(instruction);
        for (int i = 0; i < reads; ++i) {
            ClaudeEvent read;
            read.kind = ClaudeEventKind::fileRead;
            read.payload.path = project + "/src/a.txt";
            read.payload.toolName = "Read";
            // The reads are one second apart from at(-100) on, so with the few that tests ask for
            // they lie before at(0), the first time a session is considered.
            read.occurredAt = at(-100 + i);
            state.events.push_back(read);
        }
        return state;
    }
};

TEST_F(ContextNarrativeModelTest, AnAcceptedAnswerBecomesTheNarrative)
{
    const auto state = session();
    const auto &id = state.session.id;
    EXPECT_EQ(model->status(id), Status::idle());
    EXPECT_FALSE(model->narrative(id));

    generator->replies = {validAnswer};
    const auto run = model->consider(state, false, at(0));
    EXPECT_EQ(model->status(id), Status::generating());
    EXPECT_TRUE(generator->requests.empty()); // not before `consider` has returned
    finish(run);

    // The prompt was written from the full manifest: the project's files and the headings.
    const auto manifest =
        ContextNarrativeManifest::make(state, {"CLAUDE.md", "README.md", "src/a.txt"},
                                       {{project + "/CLAUDE.md", "# Build\nmake\n## Test\n"}});
    ASSERT_EQ(generator->requests.size(), 1u);
    // The prompt has to match one built from the expected manifest, character for character, so a
    // file missing from the listing or a heading not read would fail here. Model name and time
    // limit are part of the comparison.
    EXPECT_EQ(generator->requests[0],
              (ClaudeGenerationRequest{ContextNarrativePrompt::text(manifest, std::nullopt, at(0)),
                                       "claude-haiku-4-5-20251001", std::chrono::seconds(45)}));
    // Only the two heading lines of CLAUDE.md are listed; the "make" line between them is body
    // text.
    EXPECT_NE(generator->requests[0].prompt.find("sections: Build · Test"), std::string::npos);

    const auto narrative = model->narrative(id);
    ASSERT_TRUE(narrative);
    // The answer gave the hasRead line first; the stored narrative puts groundedIn ahead of it.
    EXPECT_EQ(narrative->lines,
              (std::vector<ClaudeNarrativeLine>{{K::groundedIn, "It follows CLAUDE.md."},
                                                {K::hasRead, "It read src/a.txt."}}));
    EXPECT_EQ(narrative->generatedAt, at(0));
    EXPECT_EQ(narrative->sessionID, id);
    EXPECT_EQ(narrative->manifestHash, manifest.hash());
    EXPECT_EQ(model->status(id), Status::idle());
    EXPECT_FALSE(model->isRunning(id));

    // Nothing changed: held, and a minute later still too soon.
    EXPECT_FALSE(model->consider(state, true, at(60)));
    // Attempts are 120 seconds apart. The last one was at(0), so at(60) leaves 60 to wait.
    EXPECT_EQ(model->status(id), Status::held(Hold::tooSoon(60)));
    EXPECT_FALSE(model->consider(state, true, at(200)));
    // At 200 seconds the gap is over, so the unchanged session is what holds it back now. The
    // first check shows that the gap is reported ahead of this reason.
    EXPECT_EQ(model->status(id), Status::held(Hold::unchanged()));
}

TEST_F(ContextNarrativeModelTest, AnUnreadableAnswerIsRetriedOnceWithoutReasons)
{
    const auto state = session();
    // The first reply has no JSON in it, so there are no rejected lines to name and the retry text
    // is built from an empty list.
    generator->replies = {std::string("I cannot answer in JSON."), validAnswer};
    finish(model->consider(state, false, at(0)));
    ASSERT_EQ(generator->requests.size(), 2u);
    // The retry repeats the first prompt in full and adds its request after a blank line.
    EXPECT_EQ(generator->requests[1].prompt,
              generator->requests[0].prompt + "\n\n" + ContextNarrativePrompt::retry({}));
    EXPECT_TRUE(model->narrative(state.session.id));
    EXPECT_EQ(model->status(state.session.id), Status::idle());
}

TEST_F(ContextNarrativeModelTest, TwoRejectedAnswersKeepTheEarlierNarrativeUnverified)
{
    auto state = session();
    // Refers to the id inside state. Assigning a new session to state below keeps the reference
    // valid, and the id stays s-1.
    const auto &id = state.session.id;
    // The first run uses one reply. The second run uses two, its answer and the answer to its
    // single retry, and both name a file that is not in the manifest.
    generator->replies = {validAnswer, unknownFileAnswer, unknownFileAnswer};
    finish(model->consider(state, false, at(0)));
    const auto earlier = model->narrative(id);
    ASSERT_TRUE(earlier);

    state = session(2);
    finish(model->consider(state, true, at(200)));
    ASSERT_EQ(generator->requests.size(), 3u);
    // With a narrative already stored, the prompt asks for a revision instead of a new text.
    EXPECT_TRUE(generator->requests[1].prompt.find("You are REVISING") != std::string::npos);
    // This time the JSON could be read, so the retry tells the model which line was refused and
    // for which file.
    EXPECT_EQ(
        generator->requests[2].prompt,
        generator->requests[1].prompt + "\n\n" +
            ContextNarrativePrompt::retry({ContextNarrativeValidator::Rejection::unknownReference(
                K::hasRead, "secret.txt")}));
    // One bad line rejects the whole answer: its valid groundedIn line is not merged into the
    // earlier narrative.
    EXPECT_EQ(model->narrative(id), earlier);
    EXPECT_EQ(model->status(id), Status::unverified());

    // Holds keep it explained, except a refusal.
    EXPECT_FALSE(model->consider(state, false, at(210)));
    // Ten seconds after the attempt the session is held, but the status still explains why the
    // narrative shown is an older one.
    EXPECT_EQ(model->status(id), Status::unverified());
    EXPECT_FALSE(model->consider(session(2), false, at(400)));
    // Still the same at(400), when the 120 seconds are long over.
    EXPECT_EQ(model->status(id), Status::unverified());
    mode = ClaudePrivacyMode::metadataOnly;
    EXPECT_FALSE(model->consider(state, false, at(401)));
    // A refusal by the privacy mode does replace the status, since it is the reason that now
    // counts for the user.
    EXPECT_EQ(model->status(id), Status::held(Hold::notPermitted()));
}

TEST_F(ContextNarrativeModelTest, AFailedRequestIsNotRetriedAndKeepsTheNarrative)
{
    auto state = session();
    const auto &id = state.session.id;
    // One reply for each run. A retry after the timeout would show up as a third request.
    generator->replies = {validAnswer, ClaudeGenerationError::timedOut()};
    finish(model->consider(state, false, at(0)));
    const auto earlier = model->narrative(id);
    finish(model->consider(session(2), true, at(200)));
    EXPECT_EQ(generator->requests.size(), 2u);
    EXPECT_EQ(model->status(id), Status::failed("The model took too long."));
    EXPECT_EQ(model->narrative(id), earlier);

    // Permission withdrawn between the decision and the request: refused without asking.
    const auto run = model->consider(session(3), true, at(400));
    // consider() has already returned a run, but the request is not sent until the event loop
    // turns, and the mode is asked for again there.
    mode = ClaudePrivacyMode::metadataOnly;
    finish(run);
    // Still the two earlier requests: the third run ended without reaching the generator.
    EXPECT_EQ(generator->requests.size(), 2u);
    EXPECT_EQ(model->status(id), Status::failed("Not available in this privacy mode."));
}

TEST_F(ContextNarrativeModelTest, EveryAttemptIsSpacedEvenBeforeTheFirstNarrative)
{
    const auto state = session();
    const auto &id = state.session.id;
    // No narrative comes out of this attempt, so the gap has to be counted from the attempt and
    // not from a stored result.
    generator->replies = {ClaudeGenerationError::failed(1, "")};
    finish(model->consider(state, false, at(0)));
    EXPECT_EQ(model->status(id), Status::failed("Generation failed."));

    EXPECT_FALSE(model->consider(state, false, at(30)));
    // 30 of the 120 seconds have passed, which leaves 90.
    EXPECT_EQ(model->status(id), Status::held(Hold::tooSoon(90)));

    // The clock steps back an hour: the wait runs the interval from then, not an hour more.
    EXPECT_FALSE(model->consider(state, false, at(-3600)));
    // The last attempt now seems to lie 3600 seconds ahead. Plain subtraction would ask for 3720
    // seconds; the wait is cut to the full gap of 120.
    EXPECT_EQ(model->status(id), Status::held(Hold::tooSoon(120)));
    EXPECT_FALSE(model->consider(state, false, at(-3600 + 60)));
    // The wait counts down from the moment the step back was noticed: 60 seconds later, 60 are
    // left.
    EXPECT_EQ(model->status(id), Status::held(Hold::tooSoon(60)));
    generator->replies = {validAnswer};
    finish(model->consider(state, false, at(-3600 + 120)));
    EXPECT_TRUE(model->narrative(id));

    // Again after a narrative: one written "in the future" does not hold the session back.
    EXPECT_FALSE(model->consider(session(2), true, at(-7200)));
    // The narrative was written at(-3480), which lies ahead of at(-7200), so the same limit has to
    // apply to its time.
    EXPECT_EQ(model->status(id), Status::held(Hold::tooSoon(120)));
    generator->replies = {validAnswer};
    EXPECT_TRUE(model->consider(session(2), true, at(-7200 + 120)));
}

TEST_F(ContextNarrativeModelTest, OneRunPerSessionAtATime)
{
    const auto state = session();
    generator->replies = {validAnswer, validAnswer};
    // Keeps the replies back until release(), so the first run is still under way for the calls
    // that follow.
    generator->hold();
    const auto run = model->consider(state, false, at(0));
    ASSERT_TRUE(run);
    EXPECT_FALSE(model->consider(state, true, at(1)));
    // The refused call changes the status shown, but the first run goes on underneath and its
    // outcome replaces this hold at the end.
    EXPECT_EQ(model->status(state.session.id), Status::held(Hold::alreadyGenerating()));
    const auto other = model->consider(session(1, "other"), false, at(1));
    EXPECT_TRUE(other); // another session may run
    generator->release();
    finish(run);
    finish(other);
    EXPECT_EQ(model->status(state.session.id), Status::idle());
}

TEST_F(ContextNarrativeModelTest, TheProjectListingIsCachedUntilItsTimeOut)
{
    generator->replies = {validAnswer, validAnswer, validAnswer};
    finish(model->consider(session(), false, at(0)));
    // Listings are kept by project folder and not by session.
    ASSERT_TRUE(model->trees().contains(project));
    EXPECT_EQ(model->trees().at(project).paths.size(), 3u);

    // Added after the first listing, so it can only appear once the folder is read again.
    write(dir / "p/docs/new.md", "n");
    finish(model->consider(session(2), true, at(200)));
    EXPECT_EQ(model->trees().at(project).paths.size(), 3u);
    // The prompt is built from the cached listing too: its total is still 3, and it becomes 4 once
    // the new file is listed.
    EXPECT_NE(generator->requests[1].prompt.find("(2 of 3)"), std::string::npos);

    // More than the timeout has passed since the listing made at(0), so the folder is read again.
    // The third read changes the session, without which it would be held as unchanged.
    finish(model->consider(session(3), true, at(200 + ContextNarrativeModel::treeTimeout)));
    EXPECT_EQ(model->trees().at(project).paths.size(), 4u);
    EXPECT_NE(generator->requests[2].prompt.find("(3 of 4)"), std::string::npos);

    // A session without a project folder lists nothing.
    auto loose = session(1, "loose");
    loose.session.projectPath.clear();
    finish(model->consider(loose, false, at(0)));
    // Nothing is stored under the empty path; the one entry is still that of the project.
    EXPECT_EQ(model->trees().size(), 1u);
    EXPECT_NE(generator->requests.back().prompt.find("The project tree was not available"),
              std::string::npos);
}

TEST_F(ContextNarrativeModelTest, DeletedSessionsLeaveNothingBehind)
{
    generator->replies = {validAnswer, validAnswer};
    finish(model->consider(session(1, "a"), false, at(0)));
    finish(model->consider(session(1, "b"), false, at(0)));

    // The one session that stays belongs to another folder, so the listing of the first project
    // has no user left and must go as well.
    auto elsewhere = session(1, "c");
    elsewhere.session.projectPath = (dir / "q").string();
    model->retainOnly({elsewhere});
    for (const char *id : {"a", "b"}) {
        EXPECT_FALSE(model->narrative({id}));
        EXPECT_EQ(model->status({id}), Status::idle());
    }
    EXPECT_TRUE(model->trees().empty());

    // A run under way for a session deleted meanwhile stores nothing.
    generator->replies = {validAnswer};
    // The answer is kept back until release(), so the session is forgotten while its run is
    // unfinished.
    generator->hold();
    const auto run = model->consider(session(1, "d"), false, at(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !generator->requests.empty(); }, 10000));
    model->forget({"d"});
    generator->release();
    finish(run);
    EXPECT_FALSE(model->narrative({"d"}));
    EXPECT_EQ(model->status({"d"}), Status::idle());
    // Nor does the next consideration wait for the forgotten attempt.
    generator->replies = {validAnswer};
    // One second after the forgotten attempt. Had its time been kept, this would be held with 119
    // seconds to go.
    EXPECT_TRUE(model->consider(session(1, "d"), false, at(1)));
}

TEST_F(ContextNarrativeModelTest, InstructionHeadsAreReadSafelyAndCapped)
{
    const auto source = [](std::string path, ClaudeInstructionKind kind) {
        ClaudeInstructionSource s;
        s.path = std::move(path);
        s.kind = kind;
        return s;
    };
    // 70000 bytes whose 65,536-byte cut falls inside a three-byte character.
    const auto big = dir / "big.md";
    // The heading takes 7 bytes and the letters 65528, so the three-byte character starts at
    // offset 65535 and a cut after 65536 bytes would keep just its first byte.
    write(big, "# Kept\n" + std::string(65536 - 7 - 1, 'a') + "\u20AC" + std::string(4460, 'b'));
    write(dir / "real.md", "# Linked\n");
    // Both links lead to the same file, so only the kind of their source can make the difference
    // between them.
    fs::create_symlink(dir / "real.md", dir / "global.md");
    fs::create_symlink(dir / "real.md", dir / "project.md");
    // Opening a pipe for reading normally waits until something writes to it, so one reached by
    // mistake would hang the test here.
    ASSERT_EQ(::mkfifo((dir / "fifo.md").c_str(), 0600), 0);
    // The byte E9 followed by a line break is not valid UTF-8, so the file is left out and not
    // decoded some other way.
    write(dir / "latin1.md", "# caf\xE9\n");

    std::vector<ClaudeInstructionSource> sources{
        source(big.string(), ClaudeInstructionKind::project),
        source((dir / "global.md").string(), ClaudeInstructionKind::userGlobal),
        source((dir / "project.md").string(), ClaudeInstructionKind::nested),
        source((dir / "fifo.md").string(), ClaudeInstructionKind::project),
        source((dir / "latin1.md").string(), ClaudeInstructionKind::project),
    };
    // Starts at 5, after the sources above, and adds the same file seven times to fill the list up
    // to twelve.
    for (int i = sources.size(); i < 12; ++i) {
        sources.push_back(source((dir / "real.md").string(), ClaudeInstructionKind::memory));
    }
    // An ordinary file that could be read; only its place in the list keeps it out. The twelve
    // before it include refused and repeated sources, so the limit counts sources and not texts.
    sources.push_back(source((dir / "thirteenth.md").string(), ClaudeInstructionKind::project));
    write(dir / "thirteenth.md", "# Late\n");

    const auto texts = ContextNarrativeModel::readInstructions(sources);
    ASSERT_TRUE(texts.contains(big.string()));
    // One byte less than the limit: the piece of the split character is dropped, so the text stays
    // valid UTF-8.
    EXPECT_EQ(texts.at(big.string()).size(), 65536u - 1);
    EXPECT_EQ(ContextNarrativeManifest::headings(texts.at(big.string())),
              std::vector<std::string>{"Kept"});
    // A link is followed for the user's global instructions, while the nested one below is refused
    // although its target is the same.
    EXPECT_EQ(texts.at((dir / "global.md").string()), "# Linked\n");
    EXPECT_FALSE(texts.contains((dir / "project.md").string()));
    EXPECT_FALSE(texts.contains((dir / "fifo.md").string()));
    EXPECT_FALSE(texts.contains((dir / "latin1.md").string()));
    EXPECT_TRUE(texts.contains((dir / "real.md").string()));
    EXPECT_FALSE(texts.contains((dir / "thirteenth.md").string()));
}

} // namespace
} // namespace context_narrative_model_test
} // namespace morvane
