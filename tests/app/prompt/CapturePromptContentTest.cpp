/*
 * Checks how a pending capture is turned into the texts, chips and optional parts that the prompt
 * shows. Each test makes a PendingCapture, passes it to CapturePromptContent::make() with the
 * remaining share of time, and reads the result. Sensitivity is settled when the offer is made,
 * and the content then swaps title and preview for a neutral title and a warning. Parts that do
 * not apply are empty optionals rather than empty texts or zeros.
 */
#include "app/prompt/CapturePromptContent.hpp"

#include <gtest/gtest.h>

#include "app/support/LibraryFixture.hpp"

using namespace morvane;

namespace {

// The superseded number is what the prompt reports as skipped, so the default of 0 gives an offer
// without that counter.
PendingCapture offerOf(std::string text, std::int64_t superseded = 0)
{
    return PendingCapture::make(test::captureOf(std::move(text)), TerminalCleanupOptions{},
                                superseded);
}

} // namespace

TEST(CapturePromptContent, ShowsTheOfferWithItsChipsCounterAndBar)
{
    // 17 characters, a line break and 12 more make the 30 that the length chip reports, so the
    // break counts as a character.
    auto pending = offerOf("Remember the milk\nand the eggs", 2);
    const auto content = CapturePromptContent::make(pending, 0.5);
    EXPECT_EQ(content.title, QString::fromStdString(pending.title));
    EXPECT_EQ(content.preview, QString::fromStdString(pending.preview));
    EXPECT_EQ(content.skipped, QStringLiteral("2 skipped"));
    // The order is format, source, length. The assertion stops the test here if a chip is absent,
    // before the indexing below would read past the end.
    ASSERT_EQ(content.chips.size(), 3u);
    EXPECT_TRUE(content.chips[0].symbol.has_value());
    EXPECT_EQ(content.chips[1],
              (CapturePromptChip{QStringLiteral("app.dashed"), QStringLiteral("Text Editor")}));
    EXPECT_EQ(content.chips[2], (CapturePromptChip{std::nullopt, QStringLiteral("30 chars")}));
    EXPECT_FALSE(content.showsCompletionNote);
    EXPECT_FALSE(content.warning.has_value());
    EXPECT_EQ(content.keepHint, QStringLiteral("Super+Shift+K"));
    EXPECT_EQ(content.remaining, 0.5);

    // No source: the length chip follows the format chip. Nothing skipped: no counter. An
    // offer that waits until dismissed: no bar.
    pending.capture.sourceApplicationName.reset();
    pending.supersededCount = 0;
    const auto plain = CapturePromptContent::make(pending, std::nullopt);
    ASSERT_EQ(plain.chips.size(), 2u);
    EXPECT_EQ(plain.chips[1].text, QStringLiteral("30 chars"));
    EXPECT_FALSE(plain.skipped.has_value());
    EXPECT_FALSE(plain.remaining.has_value());

    pending.supersededCount = 1;
    pending.capture.completedFromResponseFile = true;
    const auto completed = CapturePromptContent::make(pending, 1.0);
    EXPECT_EQ(completed.skipped, QStringLiteral("1 skipped"));
    EXPECT_TRUE(completed.showsCompletionNote);
}

TEST(CapturePromptContent, ASensitiveOfferShowsItsWarningButNotItsText)
{
    const auto pending = offerOf(test::privateKeyText);
    // Makes sure the offer was recognised as a private key; otherwise the checks below would be
    // testing an ordinary clip.
    ASSERT_EQ(pending.sensitiveReason, SensitiveReason::privateKey);
    const auto content = CapturePromptContent::make(pending, std::nullopt);
    EXPECT_EQ(content.title, QStringLiteral("Sensitive clip"));
    EXPECT_TRUE(content.preview.isEmpty());
    EXPECT_EQ(content.warning, QStringLiteral("Looks like a private key block."));
    // A sensitive offer still has chips, so they are searched as well for a word of the key's
    // text.
    for (const auto &chip : content.chips) {
        EXPECT_FALSE(chip.text.contains(QStringLiteral("PRIVATE")));
    }

    // Marked concealed by the program it came from, with an innocent-looking text.
    auto capture = test::captureOf("correct horse battery staple");
    capture.concealedByApp = true;
    // The flag on the capture is the reason here, and it hides the preview just as a recognised
    // key does.
    const auto concealed = CapturePromptContent::make(
        PendingCapture::make(capture, TerminalCleanupOptions{}, 0), std::nullopt);
    EXPECT_EQ(concealed.title, QStringLiteral("Sensitive clip"));
    EXPECT_TRUE(concealed.preview.isEmpty());
    EXPECT_EQ(concealed.warning,
              QStringLiteral("The source app marked this clipboard entry as concealed."));
}

TEST(CapturePromptContent, NamesEveryReasonForAWarning)
{
    // The list is kept by hand, so a new SensitiveReason is covered only once it has a row here.
    const std::pair<SensitiveReason, const char *> cases[] = {
        {SensitiveReason::concealedByApp,
         "The source app marked this clipboard entry as concealed."},
        {SensitiveReason::privateKey, "Looks like a private key block."},
        {SensitiveReason::apiToken, "Looks like an API token."},
        {SensitiveReason::jsonWebToken, "Looks like a JSON Web Token."},
        {SensitiveReason::credentialAssignment,
         "Contains something assigned to a password or secret."},
        {SensitiveReason::paymentCard, "Looks like a payment card number."},
    };
    for (const auto &[reason, text] : cases) {
        EXPECT_EQ(CapturePromptContent::warningText(reason), QString::fromUtf8(text));
    }
}
