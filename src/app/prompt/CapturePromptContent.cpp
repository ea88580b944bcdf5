/*
 * Turns a pending capture into the strings and flags the card shows. One pass of make fills the
 * value, and warningText supplies the sentence for a sensitive capture, whose title and preview
 * are never read here. Nothing is kept between calls.
 */
#include "app/prompt/CapturePromptContent.hpp"

#include "core/clipboard/ClipListText.hpp"
#include "platform/shared/QtText.hpp"
#include "platform/shared/ShortcutLabel.hpp"

namespace morvane {

CapturePromptContent CapturePromptContent::make(const PendingCapture &pending,
                                                std::optional<double> remaining)
{
    CapturePromptContent content;
    // A count of 0 leaves skipped absent; a count of 3 gives "3 skipped".
    if (pending.supersededCount >= 1) {
        content.skipped = QString::number(pending.supersededCount) + QStringLiteral(" skipped");
    }
    // In this branch preview stays empty, which is what keeps the preview line off the card.
    if (pending.sensitiveReason) {
        content.title = toQString(ClipListText::sensitiveTitle);
        content.warning = warningText(*pending.sensitiveReason);
    } else {
        content.title = toQString(pending.title);
        content.preview = toQString(pending.preview);
    }
    // The qualifier is needed: inside this member function a bare title names the data member. The
    // chips are built for sensitive captures too, so they must not carry any of the copied text.
    content.chips.push_back(
        {toQString(symbolName(pending.format)), toQString(morvane::title(pending.format))});
    // Without a source name this chip is left out, so the length chip is second or third.
    if (const auto &source = pending.capture.sourceApplicationName) {
        content.chips.push_back({QString::fromUtf8(sourceSymbol), toQString(*source)});
    }
    content.chips.push_back(
        {std::nullopt, QString::number(pending.characterCount) + QStringLiteral(" chars")});
    content.showsCompletionNote = pending.capture.completedFromResponseFile;
    content.keepHint = shortcutLabel(QString::fromUtf8(keepGlyphs), ShortcutScope::global);
    content.remaining = remaining;
    return content;
}

QString CapturePromptContent::warningText(SensitiveReason reason)
{
    switch (reason) {
    case SensitiveReason::concealedByApp:
        return QStringLiteral("The source app marked this clipboard entry as concealed.");
    case SensitiveReason::privateKey:
        return QStringLiteral("Looks like a private key block.");
    case SensitiveReason::apiToken:
        return QStringLiteral("Looks like an API token.");
    case SensitiveReason::jsonWebToken:
        return QStringLiteral("Looks like a JSON Web Token.");
    case SensitiveReason::credentialAssignment:
        return QStringLiteral("Contains something assigned to a password or secret.");
    case SensitiveReason::paymentCard:
        return QStringLiteral("Looks like a payment card number.");
    }
    return {};
}

} // namespace morvane
