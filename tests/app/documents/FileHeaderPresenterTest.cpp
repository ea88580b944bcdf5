/*
 * Checks what the header above an open file shows and does, and how the overlay shown during a
 * file drag looks. The tests hand a TextFile to the presenter's free functions and compare the
 * returned values, so no widget is involved. Buttons and chips are read by index, which makes
 * their order part of what is tested. Performing a button's action is the one step that reaches
 * further: editing goes to the OpenFileStore, the other actions to callbacks in FileActions.
 */
#include "app/documents/FileHeaderPresenter.hpp"

#include <gtest/gtest.h>

#include "app/files/FileDropOverlayLook.hpp"
#include "app/files/OpenFileStore.hpp"
#include "core/files/FileTextCodec.hpp"
#include "support/OpenedFile.hpp"

namespace morvane {
namespace {

namespace P = FileHeaderPresenter;

// The default bytes are plain ASCII with one line feed, so a test that does not care about content
// gets an ordinary UTF-8 file with LF endings.
TextFile fileAt(const std::string &path, const std::string &bytes = "text\n")
{
    return test::openedFile(path, bytes);
}

// Leaves symbol and tint out, so that a whole row of chips compares with one list of strings,
// count and order included.
std::vector<QString> texts(const std::vector<P::Chip> &chips)
{
    std::vector<QString> out;
    for (const auto &chip : chips) {
        out.push_back(chip.text);
    }
    return out;
}

TEST(FileHeaderPresenter, UnsavedEditsShowTheDotTheAccentSaveAndTheChipTogether)
{
    TextFile file = fileAt("/home/me/notes/todo.md");
    const auto clean = P::buttons(file);
    EXPECT_FALSE(P::showsUnsavedDot(file));
    EXPECT_EQ(clean[1].help, "Nothing to save");
    EXPECT_FALSE(clean[1].tintedWithAccent);
    // A saved file has four chips: format, folder, encoding and line ending. The fifth appears
    // only with unsaved edits.
    EXPECT_EQ(P::chips(file, "/home/me").size(), 4U);

    // Only buffer changes, to "text\nmore", while savedBuffer keeps "text\n". That difference is
    // what counts as unsaved.
    file.buffer += "more";
    const auto edited = P::buttons(file);
    EXPECT_TRUE(P::showsUnsavedDot(file));
    EXPECT_EQ(edited[1].help, "Save (Ctrl+S)");
    EXPECT_TRUE(edited[1].tintedWithAccent);
    const auto chips = P::chips(file, "/home/me");
    // Asserted rather than expected, because reading chips[4] from a shorter list would be out of
    // bounds.
    ASSERT_EQ(chips.size(), 5U);
    EXPECT_EQ(chips[4].text, "unsaved");
    EXPECT_EQ(chips[4].symbol, "pencil");
    EXPECT_TRUE(chips[4].tintedWithAccent);

    // Typing the text back to what is saved removes all three again.
    file.buffer = file.savedBuffer;
    EXPECT_FALSE(P::showsUnsavedDot(file));
    EXPECT_FALSE(P::buttons(file)[1].tintedWithAccent);
    EXPECT_EQ(P::chips(file, "/home/me").size(), 4U);
}

TEST(FileHeaderPresenter, TheEditButtonFollowsEditingAndEveryButtonReachesItsAction)
{
    OpenFileStore files;
    // The store's entry is copied here. Its id lets perform() find the entry again, but later
    // changes in the store do not reach this copy.
    TextFile file = files.open(fileAt("/d/a.md"));
    auto buttons = P::buttons(file);
    EXPECT_EQ(buttons[0].symbol, "pencil");
    EXPECT_EQ(buttons[0].help, "Edit the source (Ctrl+E)");
    EXPECT_FALSE(buttons[0].tintedWithAccent);
    EXPECT_EQ(buttons[2].help, "Reload from disk");
    EXPECT_EQ(buttons[3].symbol, "folder");
    EXPECT_EQ(buttons[4].help, "Close this file (Ctrl+W)");

    std::vector<std::string> calls;
    FileActions actions;
    actions.save = [&](const TextFile &f) { calls.push_back("save " + f.displayName); };
    actions.reload = [&](const TextFile &f) { calls.push_back("reload " + f.displayName); };
    actions.reveal = [&](const TextFile &f) { calls.push_back("reveal " + f.displayName); };
    actions.close = [&](const TextFile &f) { calls.push_back("close " + f.displayName); };
    // The edit button at index 0 leaves no entry in calls, since it changes the store instead of
    // running a callback. The other four must log in button order.
    for (const auto &button : buttons) {
        P::perform(button.action, file, files, actions);
    }
    EXPECT_EQ(calls,
              (std::vector<std::string>{"save a.md", "reload a.md", "reveal a.md", "close a.md"}));
    // Fetched again because the edit action changed the store's entry and not the local copy, from
    // which buttons() takes its symbol and help.
    file = *files.file(file.id);
    EXPECT_TRUE(file.isEditing);
    buttons = P::buttons(file);
    EXPECT_EQ(buttons[0].symbol, "eye");
    EXPECT_EQ(buttons[0].help, "Stop editing (Ctrl+E)");
    EXPECT_TRUE(buttons[0].tintedWithAccent);
    // Empty FileActions are enough here: editing needs none of the callbacks. The refreshed copy
    // says it is being edited, so the same action now turns editing off.
    P::perform(P::Action::edit, file, files, {});
    EXPECT_FALSE(files.file(file.id)->isEditing);
}

TEST(FileHeaderPresenter, ChipTexts)
{
    const struct {
        // The home folder becomes ~ only as whole path components: /home/me/notes gives ~/notes,
        // while /home/meg stays as it is although it begins with the same characters.
        std::string path;
        // The byte E9 followed by a carriage return is not valid UTF-8, so that case falls back to
        // Latin-1. Text without a line break counts as LF, and CRLF next to LF counts as mixed.
        // The UTF-16 bytes are given with their length of 6, because a plain literal would end at
        // its first zero byte.
        std::string bytes;
        std::vector<QString> chips;
    } cases[] = {
        {"/home/me/notes/a.md", "one\ntwo\n", {"Markdown", "~/notes", "UTF-8", "LF"}},
        {"/home/me/a.md",
         "\xEF\xBB\xBFone\r\ntwo\r\n",
         {"Markdown", "~", "UTF-8 with BOM", "CRLF"}},
        {"/srv/data/a.md", "caf\xE9\rbar\r", {"Markdown", "/srv/data", "Latin-1", "CR"}},
        {"/home/meg/a.md", "no break", {"Markdown", "/home/meg", "UTF-8", "LF"}},
        {"/home/me/a.md", "a\r\nb\nc", {"Markdown", "~", "UTF-8", "mixed endings"}},
        {"/home/me/a.md",
         std::string("\xFF\xFE"
                     "a\0\n\0",
                     6),
         {"Markdown", "~", "UTF-16 LE with BOM", "LF"}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(texts(P::chips(fileAt(c.path, c.bytes), "/home/me")), c.chips) << c.path;
    }
    // With all but the encoding left at its defaults, the name has no "with BOM" ending.
    DecodedText utf16;
    utf16.encoding = TextEncoding::utf16LittleEndian;
    EXPECT_EQ(P::encodingName(utf16), "UTF-16 LE");
    utf16.encoding = TextEncoding::utf32BigEndian;
    EXPECT_EQ(P::encodingName(utf16), "UTF-32 BE");
    EXPECT_EQ(P::formatTitle(ContentFormat::claudeResponse), "AI response");
    EXPECT_EQ(P::formatSymbol(ContentFormat::shellOutput), "apple.terminal");
}

TEST(FileHeaderPresenter, NameReadsInItsOwnDirectionWithThePathAsTooltip)
{
    // The bytes are four Hebrew letters in UTF-8 followed by a Latin extension. The name still
    // reads right to left, although the extension and the folder before it are Latin.
    const auto hebrew = P::name(fileAt("/d/\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D.md"));
    EXPECT_EQ(hebrew.direction, TextDirection::rightToLeft);
    EXPECT_EQ(hebrew.toolTip, "/d/\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D.md");
    const auto latin = P::name(fileAt("/d/notes.md"));
    EXPECT_EQ(latin.direction, TextDirection::leftToRight);
    EXPECT_EQ(latin.text, "notes.md");
}

TEST(FileDropOverlayLook, TintSymbolBorderAndLabelPerVerdict)
{
    using State = FileDropTarget::State;
    namespace L = FileDropOverlayLook;
    const MorvanePalette palette = MorvanePalette::dark();
    // Partial takes the number of files to open first and the number skipped second, so (2, 1)
    // reads "Open 2 files. 1 item will be skipped". It stays active like a full acceptance; only a
    // rejection is inactive.
    const struct {
        State state;
        SrgbColor tint;
        QString symbol;
        bool active;
        QString label;
    } cases[] = {
        {State::accepting(1), palette.accent, "arrow.down.doc", true, "Open this file"},
        {State::partial(2, 1), palette.branch, "exclamationmark.circle", true,
         "Open 2 files. 1 item will be skipped"},
        {State::rejecting("Morvane opens text files"), palette.negative, "xmark.circle", false,
         "Morvane opens text files"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(L::tint(c.state, palette), c.tint) << c.label.toStdString();
        EXPECT_EQ(L::symbol(c.state), c.symbol);
        EXPECT_EQ(L::isActive(c.state), c.active);
        // With false as second argument, marching follows the active flag. With true it stops for
        // every state.
        EXPECT_EQ(L::marches(c.state, false), c.active);
        EXPECT_FALSE(L::marches(c.state, true));
        EXPECT_EQ(L::accessibleLabel(c.state), c.label);
    }
    // The argument switches both values together: the stronger tint comes without frosting, the
    // weaker one with it.
    EXPECT_DOUBLE_EQ(L::veil(true).tintOpacity, 0.22);
    EXPECT_FALSE(L::veil(true).frosted);
    EXPECT_DOUBLE_EQ(L::veil(false).tintOpacity, 0.14);
    EXPECT_TRUE(L::veil(false).frosted);
}

} // namespace
} // namespace morvane
