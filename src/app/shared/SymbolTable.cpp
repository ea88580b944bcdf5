/*
 * Resolves symbol and brand names to the place their image is loaded from, without loading
 * anything. Symbol names are looked up in one constant table whose entries are made by two small
 * helpers, theme for icon theme names and own for SVG resources. Brand names bypass the table:
 * they are checked against a short list and their path is built from the name. Unknown names give
 * an absent result in both lookups, so the caller chooses what to show instead.
 */
#include "app/shared/SymbolTable.hpp"

#include <map>

#include <QStringList>

namespace morvane::SymbolTable {
namespace {

// The name is passed on as it stands. Whether the current icon theme has such an icon is not
// checked here, so a source being present does not prove that an image will be found.
SymbolSource theme(const char *name)
{
    return {SymbolSource::Kind::theme, QString::fromLatin1(name)};
}

// Takes the bare file name and adds the folder and extension: "bolt" becomes ":/symbols/bolt.svg".
// An SVG must be in the resources under exactly that path for the entry to work.
SymbolSource own(const char *name)
{
    return {SymbolSource::Kind::resource,
            QStringLiteral(":/symbols/%1.svg").arg(QString::fromLatin1(name))};
}

// The one store behind source and symbols. It is filled on the first call and not changed
// afterwards, so later calls only read it.
const std::map<QString, SymbolSource> &table()
{
    // Several symbols may share an image, as "tray" and "tray.full" do, but each key should stand
    // here once: a map keeps a single entry per key and drops a repeated one without a word. Since
    // the map sorts by key, the order of the lines has no effect on lookups.
    static const std::map<QString, SymbolSource> symbols{
        {"1.magnifyingglass", theme("zoom-original-symbolic")},
        {"app.dashed", own("app-dashed")},
        {"apple.terminal", theme("utilities-terminal-symbolic")},
        {"arrow.clockwise", theme("view-refresh-symbolic")},
        {"arrow.down", theme("go-down-symbolic")},
        {"arrow.down.circle", own("arrow-down-circle")},
        {"arrow.down.doc", theme("document-save-symbolic")},
        {"arrow.triangle.2.circlepath", theme("media-playlist-repeat-symbolic")},
        {"arrow.triangle.2.circlepath.circle", theme("media-playlist-repeat-symbolic")},
        {"arrow.triangle.branch", own("branch")},
        {"arrow.trianglehead.2.clockwise", theme("view-refresh-symbolic")},
        {"arrow.trianglehead.counterclockwise", theme("edit-undo-symbolic")},
        {"arrow.turn.down.right", theme("mail-forward-symbolic")},
        {"arrow.up", theme("go-up-symbolic")},
        {"arrow.up.left.and.arrow.down.right", theme("view-fullscreen-symbolic")},
        {"arrow.up.left.and.arrow.down.right.rectangle", theme("view-fullscreen-symbolic")},
        {"arrow.uturn.backward", theme("edit-undo-symbolic")},
        {"bolt", own("bolt")},
        {"bolt.slash", own("bolt-slash")},
        {"checkmark", theme("object-select-symbolic")},
        {"checkmark.circle", theme("emblem-ok-symbolic")},
        {"checkmark.circle.fill", theme("emblem-ok-symbolic")},
        {"checkmark.seal", theme("emblem-default-symbolic")},
        {"checkmark.square.fill", theme("checkbox-checked-symbolic")},
        {"chevron.left.forwardslash.chevron.right", own("code")},
        {"chevron.up.chevron.down", theme("pan-down-symbolic")},
        {"circle", own("circle")},
        {"circle.dotted", theme("content-loading-symbolic")},
        {"circle.lefthalf.filled", own("circle-lefthalf")},
        {"clock", theme("appointment-soon-symbolic")},
        {"command", theme("input-keyboard-symbolic")},
        {"curlybraces", own("curlybraces")},
        {"diamond", own("diamond")},
        {"doc.on.clipboard", theme("edit-paste-symbolic")},
        {"doc.on.doc", theme("edit-copy-symbolic")},
        {"doc.plaintext", theme("text-x-generic-symbolic")},
        {"doc.text", theme("x-office-document-symbolic")},
        {"exclamationmark.circle", theme("dialog-warning-symbolic")},
        {"exclamationmark.octagon", theme("dialog-error-symbolic")},
        {"exclamationmark.triangle", theme("dialog-warning-symbolic")},
        {"exclamationmark.triangle.fill", theme("dialog-warning-symbolic")},
        {"eye", theme("view-reveal-symbolic")},
        {"eye.slash", theme("view-conceal-symbolic")},
        {"flag", theme("emoji-flags-symbolic")},
        {"flag.checkered", theme("emblem-important-symbolic")},
        {"flame", own("flame")},
        {"folder", theme("folder-symbolic")},
        {"gearshape", theme("emblem-system-symbolic")},
        {"hammer", theme("applications-engineering-symbolic")},
        {"hand.point.up.left", theme("input-mouse-symbolic")},
        {"hand.raised", theme("action-unavailable-symbolic")},
        {"hourglass", own("hourglass")},
        {"info.circle", theme("dialog-information-symbolic")},
        {"link", theme("insert-link-symbolic")},
        {"list.bullet.rectangle", theme("view-list-symbolic")},
        {"lock", theme("changes-prevent-symbolic")},
        {"magnifyingglass", theme("edit-find-symbolic")},
        {"minus", theme("list-remove-symbolic")},
        {"minus.circle", theme("list-remove-symbolic")},
        {"minus.magnifyingglass", theme("zoom-out-symbolic")},
        {"moon", theme("weather-clear-night-symbolic")},
        {"moon.fill", theme("weather-clear-night-symbolic")},
        {"paintbrush", theme("applications-graphics-symbolic")},
        {"pause.circle", theme("media-playback-pause-symbolic")},
        {"pencil", theme("document-edit-symbolic")},
        {"pencil.slash", theme("changes-prevent-symbolic")},
        {"photo", theme("image-x-generic-symbolic")},
        {"plus", theme("list-add-symbolic")},
        {"plus.magnifyingglass", theme("zoom-in-symbolic")},
        {"plus.square", theme("list-add-symbolic")},
        {"plusminus", own("plusminus")},
        {"questionmark.circle", theme("help-about-symbolic")},
        {"record.circle", theme("media-record-symbolic")},
        {"return", own("return")},
        {"safari", theme("web-browser-symbolic")},
        {"scope", theme("find-location-symbolic")},
        {"selection.pin.in.out", theme("edit-select-all-symbolic")},
        {"sidebar.right", theme("sidebar-show-right-symbolic")},
        {"sparkle", own("sparkle")},
        {"square", theme("checkbox-symbolic")},
        {"square.on.square", theme("edit-copy-symbolic")},
        {"square.stack", theme("view-paged-symbolic")},
        {"star", theme("non-starred-symbolic")},
        {"star.fill", theme("starred-symbolic")},
        {"sun.max", theme("weather-clear-symbolic")},
        {"terminal", own("terminal")},
        {"text.alignleft", theme("format-justify-left-symbolic")},
        {"text.badge.checkmark", own("text-badge-checkmark")},
        {"text.bubble", theme("user-available-symbolic")},
        {"text.magnifyingglass", theme("edit-find-symbolic")},
        {"textformat", theme("preferences-desktop-font-symbolic")},
        {"textformat.size", theme("preferences-desktop-font-symbolic")},
        {"trash", theme("user-trash-symbolic")},
        {"trash.slash", theme("user-trash-symbolic")},
        {"tray", own("tray")},
        {"tray.full", own("tray")},
        {"xmark", theme("window-close-symbolic")},
        {"xmark.circle", theme("window-close-symbolic")},
        {"xmark.circle.fill", theme("window-close-symbolic")},
        {"xmark.octagon", theme("process-stop-symbolic")},
    };
    return symbols;
}

} // namespace

// Matches the whole name, case included: "star.fill" has its own entry and does not fall back to
// "star" if that entry is removed. Brand names are not in the table and come back absent from
// here.
std::optional<SymbolSource> source(const QString &symbol)
{
    const auto found = table().find(symbol);
    if (found == table().end()) {
        return std::nullopt;
    }
    // Returns a copy, so the caller can keep or change it without touching the table.
    return found->second;
}

// Accepts a name only when it is the prefix followed by one of the listed brands, then builds the
// path from the part after the prefix: "brand.git" leaves "git" and gives ":/brand/git.svg".
std::optional<SymbolSource> brandAsset(const QString &name)
{
    static const QString prefix = QStringLiteral("brand.");
    // A new brand needs both an entry here and an SVG of the same name in the resources. A name
    // outside the list is refused rather than turned into a path to a file that may not exist.
    static const QStringList brands{QStringLiteral("markdown"), QStringLiteral("git"),
                                    QStringLiteral("json"), QStringLiteral("claude")};
    // The prefix has to be tested as well as the rest, because mid cuts off six characters
    // whatever they are: without the test, any six characters followed by "git" would pass.
    if (!name.startsWith(prefix) || !brands.contains(name.mid(prefix.size()))) {
        return std::nullopt;
    }
    return SymbolSource{SymbolSource::Kind::resource,
                        QStringLiteral(":/brand/%1.svg").arg(name.mid(prefix.size()))};
}

// Copies the keys out in the map's sorted order, not in the order they are written above. Brand
// assets are not included, so a check over this list does not cover them.
std::vector<QString> symbols()
{
    std::vector<QString> names;
    names.reserve(table().size());
    for (const auto &entry : table()) {
        names.push_back(entry.first);
    }
    return names;
}

} // namespace morvane::SymbolTable
