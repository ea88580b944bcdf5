/*
 * Checks how CapturePolicy::rejection decides whether a copied text is kept: it returns the first
 * reason against it, or nothing if the text passes. The call can also take a SensitiveVerdict,
 * which it fills on reaching the secret check and reuses when already filled. The first test runs
 * a table through both forms, the second follows verdicts from call to call, and the others cover
 * the default exclusions and equality.
 */
#include "core/clipboard/CapturePolicy.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace morvane;

namespace {

// Source and time are fixed, so two captures differ in their text alone until a test changes a
// field. The default exclusions let this source through.
ClipCapture capture(std::string text)
{
    ClipCapture c;
    c.rawText = std::move(text);
    c.sourceApplicationName = "Editor";
    c.sourceBundleIdentifier = "org.example.Editor";
    c.capturedAt = dateFromReferenceSecondsUnchecked(700'000'000);
    return c;
}

CapturePolicy policy(std::int64_t minimum, std::int64_t maximum, bool skipsSensitive = false)
{
    CapturePolicy p;
    p.minimumCharacterCount = minimum;
    p.maximumCharacterCount = maximum;
    p.excludedBundleIdentifiers = CapturePolicy::defaultExcludedBundleIdentifiers();
    p.skipsSensitiveContent = skipsSensitive;
    return p;
}

using Rejection = CapturePolicy::Rejection;

// An absent expected value means that the capture is accepted.
struct PolicyCase {
    std::string name;
    CapturePolicy policy;
    ClipCapture capture;
    std::optional<Rejection> expected;
};

// Nineteen characters, within the limits of 1 to 100 used below, so only the secret check can turn
// it down.
const std::string card = "4111-1111-1111-1111";

} // namespace

TEST(CapturePolicy, RejectsInAFixedOrderCountingCharacters)
{
    // Blank, transient and from an excluded application at once: only the first may be reported.
    auto blank = capture(" \t\n\r\n ");
    blank.transient = true;
    blank.sourceBundleIdentifier = "org.keepassxc.KeePassXC";

    auto transientExcluded = capture("hello");
    transientExcluded.transient = true;
    transientExcluded.sourceBundleIdentifier = "com.bitwarden.desktop";

    auto excluded = capture("hello");
    excluded.sourceBundleIdentifier = "com.bitwarden.desktop";
    auto wrongCase = capture("hello");
    wrongCase.sourceBundleIdentifier = "com.bitwarden.Desktop";
    auto noSource = capture("hello");
    noSource.sourceBundleIdentifier.reset();

    auto concealedShort = capture("x");
    concealedShort.concealedByApp = true;
    auto concealedLong = capture(std::string(101, 'x'));
    concealedLong.concealedByApp = true;

    // Flags and combining accents are one character each.
    const std::string threeCharacters = "\U0001F1EB\U0001F1F7e\u0301\U0001F44D\U0001F3FD";

    // The maximum applies to the raw text and the minimum to the trimmed one: 98 letters between
    // two spaces make 100 and pass, 99 make 101 and fail, while ab among four spaces counts as 2,
    // not 6. A text concealed by its application is rejected even with skipsSensitive false; the
    // card is rejected only when it is true.
    const std::vector<PolicyCase> cases{
        {"blank beats everything", policy(1, 100), blank, Rejection::empty()},
        {"raw length at the maximum", policy(1, 100), capture(" " + std::string(98, 'a') + " "),
         std::nullopt},
        {"raw length over the maximum", policy(1, 100), capture(" " + std::string(99, 'a') + " "),
         Rejection::tooLong(101)},
        {"characters, not bytes, against the maximum", policy(1, 3), capture(threeCharacters),
         std::nullopt},
        {"tooLong counts characters", policy(1, 2), capture(threeCharacters),
         Rejection::tooLong(3)},
        {"transient before excluded", policy(1, 100), transientExcluded, Rejection::transient()},
        {"excluded application", policy(1, 100), excluded,
         Rejection::excludedApplication("com.bitwarden.desktop")},
        {"letter case matters", policy(1, 100), wrongCase, std::nullopt},
        {"no source is never excluded", policy(1, 100), noSource, std::nullopt},
        {"trimmed length under the minimum", policy(3, 100), capture("  ab  "),
         Rejection::tooShort(2)},
        {"trimmed length at the minimum", policy(3, 100), capture("  abc  "), std::nullopt},
        {"tooShort counts characters", policy(4, 100), capture(threeCharacters),
         Rejection::tooShort(3)},
        {"concealed before too short", policy(2, 100, false), concealedShort,
         Rejection::sensitive(SensitiveReason::concealedByApp)},
        {"too long before concealed", policy(1, 100), concealedLong, Rejection::tooLong(101)},
        {"card passes when sensitive text is kept", policy(1, 100, false), capture(card),
         std::nullopt},
        {"card rejected when sensitive text is skipped", policy(1, 100, true), capture(card),
         Rejection::sensitive(SensitiveReason::paymentCard)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.policy.rejection(c.capture), c.expected) << c.name;
        // An accepted capture carries the secret check's verdict on to its clip.
        SensitiveVerdict verdict;
        EXPECT_EQ(c.policy.rejection(c.capture, verdict), c.expected) << c.name;
        if (!c.expected) {
            // Acceptance does not mean that nothing was found: the card kept with skipsSensitive
            // false passes, and its verdict still names paymentCard.
            ASSERT_TRUE(verdict.isReached()) << c.name;
            EXPECT_EQ(verdict.of(c.capture),
                      SensitiveContentDetector::reason(c.capture.rawText, c.capture.concealedByApp))
                << c.name;
        }
    }
}

// A copy is checked on each step of its way to the library; its text is examined once.
TEST(CapturePolicy, ExaminesATextOnceAcrossChecks)
{
    const auto skipping = policy(1, 100, true);
    SensitiveVerdict verdict;
    auto transient = capture(card);
    transient.transient = true;
    // The transient check comes first and leaves the verdict unreached, so the next call can still
    // fill it.
    EXPECT_EQ(skipping.rejection(transient, verdict), Rejection::transient());
    EXPECT_FALSE(verdict.isReached()) << "dropped before the secret check";

    EXPECT_EQ(skipping.rejection(capture(card), verdict),
              Rejection::sensitive(SensitiveReason::paymentCard));
    ASSERT_TRUE(verdict.isReached());
    EXPECT_EQ(verdict.of(capture(card)), SensitiveReason::paymentCard);

    // A reached verdict is taken as it stands: the text is not examined again.
    auto stated = SensitiveVerdict::reached(SensitiveReason::apiToken);
    EXPECT_EQ(skipping.rejection(capture("plain words"), stated),
              Rejection::sensitive(SensitiveReason::apiToken));
    // Reached with no reason is not the same as unreached: it says that the text was examined and
    // nothing found, so even the card passes.
    auto cleared = SensitiveVerdict::reached(std::nullopt);
    EXPECT_EQ(skipping.rejection(capture(card), cleared), std::nullopt);
}

TEST(CapturePolicy, ExcludesPasswordManagersOfBothPlatformsByDefault)
{
    const auto &defaults = CapturePolicy::defaultExcludedBundleIdentifiers();
    // Matching heeds letter case, so two entries here differ only in the capitals of their last
    // part. Adding to the defaults does not fail this test; dropping one of these does.
    for (const auto *id : {"com.1password.1password",
                           "com.1password.1password7",
                           "com.agilebits.onepassword",
                           "com.agilebits.onepassword7",
                           "com.agilebits.onepassword4",
                           "com.bitwarden.desktop",
                           "com.dashlane.Dashlane",
                           "com.callpod.keeper-mac",
                           "com.lastpass.LastPass",
                           "com.lastpass.lastpassmacdesktop",
                           "org.keepassxc.keepassxc",
                           "com.keepassium.ios",
                           "in.sinew.Enpass-Desktop",
                           "com.nordpass.macos",
                           "me.proton.pass.electron",
                           "com.markmcguill.strongbox",
                           "com.apple.Passwords",
                           "com.apple.PasswordManager",
                           "com.apple.keychainaccess",
                           "com.safeincloud.Safe-In-Cloud.OSX",
                           "com.roboform.RoboForm",
                           "org.keepassxc.KeePassXC",
                           "1password"}) {
        EXPECT_TRUE(defaults.contains(id)) << id;
    }
    EXPECT_FALSE(defaults.contains("com.bitwarden.Desktop"));
}

TEST(CapturePolicy, ComparesAllFields)
{
    auto a = policy(1, 100);
    auto b = a;
    EXPECT_EQ(a, b);
    // One differing field is enough to make policies unequal; the captures below differ only in
    // rawText.
    b.sensitiveLifetime = 3600;
    EXPECT_NE(a, b);
    EXPECT_NE(capture("a"), capture("b"));
}
