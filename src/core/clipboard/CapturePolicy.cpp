/*
 * Checks a capture against the policy in a fixed order and returns the first reason to drop it.
 * The text examination for sensitive content comes after the blank, length, transient and
 * application checks, so a capture refused by those leaves the verdict unreached. Lengths are
 * measured in graphemes, with the maximum applied to the raw text and the minimum to the trimmed
 * text.
 */
#include "core/clipboard/CapturePolicy.hpp"

#include "core/text/Text.hpp"

namespace morvane {
namespace {

std::int64_t characterCount(std::string_view text)
{
    return static_cast<std::int64_t>(text::graphemeCount(text));
}

// True when the text has more characters than `limit` (a negative limit counts as 0);
// counts no further than needed.
bool hasMoreCharactersThan(std::string_view text, std::int64_t limit)
{
    return text::hasMoreGraphemesThan(text,
                                      static_cast<std::size_t>(std::max<std::int64_t>(limit, 0)));
}

} // namespace

std::optional<CapturePolicy::Rejection> CapturePolicy::rejection(const ClipCapture &capture) const
{
    // This verdict is discarded on return; callers that check the same capture again should pass
    // their own to avoid a second examination.
    SensitiveVerdict verdict;
    return rejection(capture, verdict);
}

std::optional<CapturePolicy::Rejection> CapturePolicy::rejection(const ClipCapture &capture,
                                                                 SensitiveVerdict &verdict) const
{
    const auto trimmedText = text::trimmed(capture.rawText);
    if (trimmedText.empty()) {
        return Rejection::empty();
    }
    // A maximum of 0 does not mean unlimited: it refuses all text that gets this far, as a
    // negative one does. The full count is taken only once the text is known to be too long,
    // because the rejection reports it.
    if (maximumCharacterCount < 0 ||
        hasMoreCharactersThan(capture.rawText, maximumCharacterCount)) {
        return Rejection::tooLong(characterCount(capture.rawText));
    }
    if (capture.transient) {
        return Rejection::transient();
    }
    if (capture.sourceBundleIdentifier &&
        excludedBundleIdentifiers.contains(*capture.sourceBundleIdentifier)) {
        return Rejection::excludedApplication(*capture.sourceBundleIdentifier);
    }
    // A concealed copy is refused whatever the setting. Other sensitive text passes when
    // skipsSensitiveContent is off, but the reason stays in the verdict for the caller.
    const auto &detected = verdict.of(capture);
    if (detected && (*detected == SensitiveReason::concealedByApp || skipsSensitiveContent)) {
        return Rejection::sensitive(*detected);
    }
    // With a minimum of 3, two characters are not more than 2 and are refused, while three pass. A
    // minimum of 0 or less turns the check off.
    if (minimumCharacterCount > 0 &&
        !hasMoreCharactersThan(trimmedText, minimumCharacterCount - 1)) {
        return Rejection::tooShort(characterCount(trimmedText));
    }
    return std::nullopt;
}

const std::set<std::string> &CapturePolicy::defaultExcludedBundleIdentifiers()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The rejection checks read only the policy's own set, so these defaults count
    // only once copied into it.
    static const std::set<std::string> identifiers{
        "com.1password.1password",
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
        // Desktop-entry ids of the same password managers on Linux (packages, Flatpaks,
        // snaps). KeePassXC's own id differs from the entry above only in letter case;
        // both stay, since matching is exact.
        "org.keepassxc.KeePassXC",
        "1password",
        "bitwarden",
        "enpass",
        "proton-pass",
        "me.proton.Pass",
    };
    return identifiers;
}

} // namespace morvane
