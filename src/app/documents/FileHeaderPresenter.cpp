/*
 * Derives a file header's wording, symbols and accent flags from a TextFile, and routes a pressed
 * button to its handler. No state is kept between calls, so results go stale once the file changes
 * and must be asked for again. The chip row is assembled from the format, folder, encoding and
 * line-ending helpers.
 */
#include "app/documents/FileHeaderPresenter.hpp"

#include <QCoreApplication>

#include "app/files/OpenFileStore.hpp"
#include "core/document/BidiRules.hpp"
#include "core/files/FilePath.hpp"
#include "platform/shared/ShortcutLabel.hpp"

namespace morvane::FileHeaderPresenter {

namespace {

// Looks the text up under the FileHeader context, which the translations must use too; without a
// match Qt returns the source text.
QString tr(const char *text)
{
    return QCoreApplication::translate("FileHeader", text);
}

// "Save (Ctrl+S)": the help text with the shortcut in the desktop's form.
QString withShortcut(const char *text, const char16_t *glyphs)
{
    return morvane::withShortcut(tr(text), QStringView(glyphs));
}

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

Name name(const TextFile &file)
{
    // The direction marks go into the visible text only; the tooltip is built from the path
    // without them.
    const auto shown = BidiRules::display(file.displayName);
    return {QString::fromStdString(shown.text), shown.direction,
            QString::fromStdString(file.url.string())};
}

bool showsUnsavedDot(const TextFile &file)
{
    return file.hasUnsavedEdits();
}

QString unsavedDotToolTip()
{
    return tr("Unsaved changes");
}

std::vector<Button> buttons(const TextFile &file)
{
    const bool editing = file.isEditing;
    // Save stays in the row with nothing to save, but then its help drops the shortcut and its
    // tint goes off.
    const bool unsaved = file.hasUnsavedEdits();
    return {
        {Action::edit, editing ? QStringLiteral("eye") : QStringLiteral("pencil"),
         editing ? withShortcut("Stop editing", u"⌘E") : withShortcut("Edit the source", u"⌘E"),
         editing},
        {Action::save, QStringLiteral("arrow.down.circle"),
         unsaved ? withShortcut("Save", u"⌘S") : tr("Nothing to save"), unsaved},
        {Action::reload, QStringLiteral("arrow.clockwise"), tr("Reload from disk"), false},
        {Action::reveal, QStringLiteral("folder"), tr("Show in Folder"), false},
        {Action::close, QStringLiteral("xmark"), withShortcut("Close this file", u"⌘W"), false},
    };
}

void perform(Action action, const TextFile &file, OpenFileStore &files, const FileActions &actions)
{
    const auto run = [&file](const std::function<void(const TextFile &)> &closure) {
        // Calling an empty std::function throws, so an action that was not supplied does nothing.
        if (closure) {
            closure(file);
        }
    };
    switch (action) {
    case Action::edit:
        // The new value is the opposite of the flag in the file passed in, so a stale copy would
        // ask for the state already in force.
        files.setEditing(!file.isEditing, file.id);
        return;
    case Action::save:
        run(actions.save);
        return;
    case Action::reload:
        run(actions.reload);
        return;
    case Action::reveal:
        run(actions.reveal);
        return;
    case Action::close:
        run(actions.close);
        return;
    }
}

QString formatSymbol(ContentFormat format)
{
    return fromView(symbolName(format));
}

QString formatTitle(ContentFormat format)
{
    // The temporary string supplies the null terminator and lives until the whole expression ends,
    // so its pointer is valid during the lookup.
    return tr(std::string(title(format)).c_str());
}

QString folderText(const std::filesystem::path &url, const std::string &home)
{
    // With home /home/user, the file /home/user/notes/a.md gives ~/notes.
    return QString::fromStdString(FilePath::homeShortened(url.parent_path().string(), home));
}

QString encodingName(const DecodedText &decoded)
{
    QString name;
    switch (decoded.encoding) {
    case TextEncoding::utf8:
        name = QStringLiteral("UTF-8");
        break;
    case TextEncoding::utf16BigEndian:
        name = QStringLiteral("UTF-16 BE");
        break;
    case TextEncoding::utf16LittleEndian:
        name = QStringLiteral("UTF-16 LE");
        break;
    case TextEncoding::utf32BigEndian:
        name = QStringLiteral("UTF-32 BE");
        break;
    case TextEncoding::utf32LittleEndian:
        name = QStringLiteral("UTF-32 LE");
        break;
    case TextEncoding::isoLatin1:
        name = QStringLiteral("Latin-1");
        break;
    }
    if (name.isEmpty()) {
        name = QStringLiteral("text");
    }
    if (decoded.hasByteOrderMark) {
        // The leading space belongs to the translated piece, so UTF-8 becomes "UTF-8 with BOM".
        name += tr(" with BOM");
    }
    return name;
}

QString lineEndingText(const DecodedText &decoded)
{
    // Tested first, since lineEnding holds a single kind and would hide the mixture.
    if (decoded.hasMixedLineEndings) {
        return tr("mixed endings");
    }
    switch (decoded.lineEnding) {
    case FileLineEnding::lf:
        return QStringLiteral("LF");
    case FileLineEnding::crlf:
        return QStringLiteral("CRLF");
    case FileLineEnding::cr:
        return QStringLiteral("CR");
    }
    return QStringLiteral("LF");
}

std::vector<Chip> chips(const TextFile &file, const std::string &home)
{
    std::vector<Chip> result{
        {formatSymbol(file.format), formatTitle(file.format), false},
        {QStringLiteral("folder"), folderText(file.url, home), false},
        {QStringLiteral("textformat"), encodingName(file.decoded), false},
        {QStringLiteral("return"), lineEndingText(file.decoded), false},
    };
    // Added last, so the first four chips keep their places as edits come and go.
    if (file.hasUnsavedEdits()) {
        result.push_back({QStringLiteral("pencil"), tr("unsaved"), true});
    }
    return result;
}

} // namespace morvane::FileHeaderPresenter
