/*
 * Builds the texts, symbols and actions of a clip's header from the clip's data, and carries out a
 * chosen action on the reading pane's source. `buttons` decides order, look and enabled state,
 * while `perform` dispatches on the `Action`, so a new action needs an entry in both. The last
 * answer of `counts` is the one thing kept between calls.
 */
#include "app/documents/DocumentHeaderPresenter.hpp"

#include <chrono>

#include <QCoreApplication>

#include "core/codable/RawEnum.hpp"
#include "core/document/BidiRules.hpp"
#include "core/text/RelativeTime.hpp"
#include "core/text/Text.hpp"
#include "platform/shared/ShortcutLabel.hpp"

namespace morvane::DocumentHeaderPresenter {

namespace {

// Free functions have no class to supply a translation context, so it is named here; translations
// are looked up under exactly this string.
QString tr(const char *text)
{
    return QCoreApplication::translate("DocumentHeader", text);
}

} // namespace

Title title(const ClipSummary &clip)
{
    const auto shown = BidiRules::display(clip.title);
    return {QString::fromStdString(shown.text), shown.direction,
            QString::fromStdString(clip.title)};
}

std::vector<Button> buttons(const ClipSummary &clip)
{
    // Symbol, tool tip and tint all follow this one flag, so they change together.
    const bool favourite = clip.item.isFavorite;
    return {
        {Action::edit, "pencil.slash",
         tr("A clip cannot be edited. Open a file to edit its source (%1).")
             .arg(shortcutLabel(u"⌘E")),
         false, false},
        {Action::copy, "doc.on.doc", withShortcut(tr("Copy"), u"⌘⇧C"), false, true},
        {Action::paste, "arrow.uturn.backward",
         withShortcut(tr("Paste into the app you came from, and hide Morvane"), u"⌘↩"), false,
         true},
        {Action::favourite, favourite ? "star.fill" : "star",
         withShortcut(favourite ? tr("Remove from favourites") : tr("Add to favourites"), u"⌘D"),
         favourite, true},
        {Action::remove, "trash", withShortcut(tr("Delete"), u"⌘⌫"), false, true},
    };
}

void perform(Action action, ReadingPaneSource &source)
{
    switch (action) {
    // Edit is listed only as a disabled button, so there is nothing to run.
    case Action::edit:
        return;
    case Action::copy:
        source.copySelected();
        return;
    case Action::paste:
        source.pasteSelected();
        return;
    case Action::favourite:
        source.toggleFavoriteSelected();
        return;
    case Action::remove:
        // Deletion works by id, so the selected clip is looked up here; the other actions leave
        // the selection to the source.
        if (const auto clip = source.selectedClip()) {
            source.deleteClip(clip->item.id);
            source.announce(tr("Deleted."));
        }
        return;
    }
}

QString captureTime(Date createdAt, Date now)
{
    // The limit is strict: 44 s gives "just now", exactly 45 s the relative phrase. A capture time
    // 10 s ahead gives -10 s and so also passes.
    if (now - createdAt < std::chrono::seconds(45)) {
        return tr("just now");
    }
    return QString::fromStdString(
        RelativeTime::string(std::chrono::time_point_cast<RelativeTime::Clock::duration>(createdAt),
                             std::chrono::time_point_cast<RelativeTime::Clock::duration>(now)));
}

QString counts(const ClipboardItem &item)
{
    // The pane asks again each time the reader moves to another section of the shown clip;
    // counting a long text again each time would stall its scrolling. The last answer is kept
    // for the same text (its hash and length).
    struct Counted {
        std::string contentHash;
        std::size_t size = 0;
        QString counts;
    };
    // Shared by all callers without a lock, so calls belong on one thread.
    static Counted last;
    // An empty hash never matches; otherwise two items without a hash but of equal length would
    // share one answer.
    if (!item.contentHash.empty() && item.contentHash == last.contentHash &&
        item.rawText.size() == last.size) {
        return last.counts;
    }
    // The two numbers use different units from the cache key: `size()` is in bytes, while an "e"
    // with a combining accent takes three bytes and counts as one character.
    QString counts = tr("%1 chars · %2 lines")
                         .arg(static_cast<qulonglong>(text::graphemeCount(item.rawText)))
                         .arg(static_cast<qulonglong>(item.lineCount()));
    last = {item.contentHash, item.rawText.size(), counts};
    return counts;
}

QString formatToolTip(bool formatWasOverridden)
{
    return formatWasOverridden ? tr("Format set by hand. Pick another to change it.")
                               : tr("Detected format. Pick another to override it.");
}

std::vector<FormatItem> formatMenu()
{
    std::vector<FormatItem> items;
    // The menu follows the order of the traits table. Its raw name is not shown; the label comes
    // from the `title` overload that takes a format, not the one above for clips.
    for (const auto &[format, name] : RawEnumTraits<ContentFormat>::cases) {
        (void)name;
        items.push_back(
            {format,
             QString::fromUtf8(title(format).data(), static_cast<qsizetype>(title(format).size())),
             QString::fromUtf8(symbolName(format).data(),
                               static_cast<qsizetype>(symbolName(format).size()))});
    }
    return items;
}

} // namespace morvane::DocumentHeaderPresenter
