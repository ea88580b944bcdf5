/*
 * Checks how the install sheet turns the integration's phase and state into content, buttons,
 * chips and coloured diff lines. The presenter is a set of static functions without stored state,
 * so each test passes a value in and compares what comes back. The phase selects the page and its
 * primary button, while the installed state separately selects the chip and whether removal is
 * offered.
 */
#include <gtest/gtest.h>

#include "app/sessions/InstallSheetPresenter.hpp"

namespace morvane::install_sheet_presenter_test {
namespace {

using Phase = ClaudeIntegrationModel::Phase;
using P = InstallSheetPresenter;

TEST(InstallSheetPresenter, EachPhaseHasItsContentAndPrimaryButton)
{
    struct Row {
        Phase phase;
        P::Content content;
        QString title;
        P::PrimaryAction action;
        bool returnPresses;
    };
    // Working keeps the page and button of idle, so the sheet does not jump while a preview is
    // prepared. The flag in previewing picks the button: true offers Install, false has nothing to
    // install and offers Done.
    const Row rows[] = {
        {Phase::idle(), P::Content::choices, "Show me what changes", P::PrimaryAction::preview,
         true},
        {Phase::working(), P::Content::choices, "Show me what changes", P::PrimaryAction::preview,
         true},
        {Phase::previewing("+a", true), P::Content::preview, "Install", P::PrimaryAction::install,
         true},
        {Phase::previewing("", false), P::Content::preview, "Done", P::PrimaryAction::close, true},
        {Phase::installed("Installed."), P::Content::result, "Back", P::PrimaryAction::back, false},
        {Phase::failed("No."), P::Content::result, "Back", P::PrimaryAction::back, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.title.toStdString());
        EXPECT_EQ(P::content(row.phase), row.content);
        const auto primary = P::primary(row.phase);
        EXPECT_EQ(primary.title, row.title);
        EXPECT_EQ(primary.action, row.action);
        // On the result page Return does not press the button, so a repeated key press cannot
        // leave the page before its message is read.
        EXPECT_EQ(primary.isDefault, row.returnPresses);
    }
    EXPECT_EQ(P::resultNote(Phase::failed("No.")).tint, &MorvanePalette::negative);
    EXPECT_EQ(P::resultSymbol(Phase::installed("Installed.")), "checkmark.circle");
}

TEST(InstallSheetPresenter, ChipAndRemoveFollowTheState)
{
    using S = ClaudeIntegrationState;
    EXPECT_EQ(P::statusChip(S::notInstalled()).text, "not installed");
    EXPECT_FALSE(P::showsRemove(S::notInstalled()));
    EXPECT_EQ(P::statusChip(S::installed()).tint, &MorvanePalette::positive);
    EXPECT_EQ(P::statusChip(S::changedSinceInstall(true)).text,
              "settings.json changed since install");
    EXPECT_EQ(P::statusChip(S::changedSinceInstall(false)).tint, &MorvanePalette::negative);
    // Removal stays on offer in the changed state too, even with the false flag that turns the
    // chip negative.
    EXPECT_TRUE(P::showsRemove(S::changedSinceInstall(false)));
}

TEST(InstallSheetPresenter, DiffLinesAreColouredByTheirFirstCharacter)
{
    // Empty parts are kept: a final line break gives an empty last line, and an empty diff gives
    // one empty line, not an empty list.
    EXPECT_EQ(P::lines("+a\n-b\n"), QStringList({"+a", "-b", ""}));
    EXPECT_EQ(P::lines(""), QStringList({""}));
    EXPECT_EQ(P::tint("+  \"hooks\": {"), &MorvanePalette::positive);
    EXPECT_EQ(P::tint("-  \"model\": 1"), &MorvanePalette::negative);
    EXPECT_EQ(P::tint("   \"model\": 1"), &MorvanePalette::textTertiary);
    EXPECT_EQ(P::tint("  \u2026"), &MorvanePalette::textTertiary);
    // Only the very first character counts, so a plus sign after a space is ordinary context.
    EXPECT_EQ(P::tint(" +not added"), &MorvanePalette::textTertiary);
    EXPECT_EQ(P::tint(""), &MorvanePalette::textTertiary);
}

TEST(InstallSheetPresenter, TouchedPathsShowTheHomeAsTilde)
{
    // The installer holds full paths, and the home directory is passed separately when they are
    // shown.
    const auto installer =
        ClaudeIntegrationInstaller::standard("/home/ann/.claude", "/home/ann/.local/share/Morvane");
    const auto paths = P::touchedPaths(installer, "/home/ann");
    ASSERT_EQ(paths.size(), 2U);
    EXPECT_EQ(paths[0].path, "~/.claude/settings.json");
    EXPECT_EQ(paths[0].note, "hooks and status line, backed up first");
    EXPECT_TRUE(paths[1].path.startsWith("~/.local/share/Morvane"));
    // The data directory went in without a slash at its end; the one added here shows that it is a
    // folder.
    EXPECT_TRUE(paths[1].path.endsWith("/"));
    // The paths lie outside this home, so they are shown in full instead of being shortened to a
    // tilde.
    const auto elsewhere = P::touchedPaths(installer, "/home/bob");
    EXPECT_EQ(elsewhere[0].path, "/home/ann/.claude/settings.json");
}

TEST(InstallSheetPresenter, WrapLineOnlyWhenTheStatusLineIsWrapped)
{
    EXPECT_TRUE(P::showsWrapNote(true));
    EXPECT_FALSE(P::showsWrapNote(false));
    // Full tool coverage is set apart by the branch tint, the one the diff and chip checks above
    // do not use.
    EXPECT_EQ(P::coverageNote(ClaudeToolCoverage::everything).tint, &MorvanePalette::branch);
}

} // namespace
} // namespace morvane::install_sheet_presenter_test
