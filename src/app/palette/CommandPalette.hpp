#pragma once

// The command palette's state and rows: up to eight clips that match the typed text (the
// six latest while nothing is typed), then every command that matches, ranked. The keys
// move a highlight through the rows and run one. One palette lives while the overlay is
// shown; each opening starts afresh. As a list model it gives the rows to draw.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractListModel>

#include "app/palette/CommandRegistry.hpp"
#include "core/clipboard/ClipboardItem.hpp"

namespace morvane {

class LibraryModel;

// What the palette needs of the shell: closing it (clearing the open flag) and running a
// command through the one dispatcher.
struct PaletteHost {
    std::function<void()> close;
    std::function<void(const AppAction &)> perform;
    // Whether a command can act where the palette was opened; without it, every one can.
    std::function<bool(const AppAction &)> offers;
    // Brings the library into view for a clip the user picked; may be absent.
    std::function<void()> showLibrary;
};

class CommandPalette final : public QAbstractListModel {
    Q_OBJECT

public:
    struct Row {
        std::string id; // "clip.<UUID>" or the command's id
        std::string title;
        std::optional<std::string> subtitle;
        std::string symbolName;
        std::optional<std::string> shortcut; // glyph form
        std::string categoryTitle;
        std::function<void()> run;
    };

    enum Role {
        TitleRole = Qt::UserRole + 1,
        SubtitleRole,
        SymbolRole,
        ShortcutRole, // in the desktop's form ("Ctrl+K")
        CategoryRole,
        HighlightedRole,
        TagVisibleRole, // the category tag shows on the highlighted and the hovered row
        IdRole,
    };

    static constexpr std::size_t recentClipCount = 6;
    static constexpr std::size_t matchingClipCount = 8;

    // The library model must outlive every run the palette hands to the event loop.
    CommandPalette(LibraryModel &library, PaletteHost host, QObject *parent = nullptr);

    const std::string &query() const { return m_query; }
    void setQuery(std::string query);
    int highlighted() const { return m_highlighted; }
    const std::optional<std::string> &hovered() const { return m_hovered; }
    void setHovered(std::optional<std::string> id);
    // Leaving a row clears the hover only if it still names that row.
    void leave(const std::string &id);

    // Built anew from the live models on every call.
    std::vector<Row> rows() const;
    std::vector<ClipSummary> matchingClips() const;
    // Moves the highlight by `step`, stopping at both ends.
    void move(int step);
    void runHighlighted();
    // Closes the palette, then runs the row on a later turn of the event loop.
    void run(const Row &row);
    void run(int index);
    // Closes the palette without running anything.
    void dismiss();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    static std::string categoryTitle(AppAction::Category category);

signals:
    void queryChanged();
    void highlightedChanged();
    void hoveredChanged();

private:
    CommandRegistry::State registryState() const;
    void setHighlighted(int index);
    // Takes the rows to draw from the live models again.
    void reload();

    LibraryModel &m_library;
    PaletteHost m_host;
    std::string m_query;
    int m_highlighted = 0;
    std::optional<std::string> m_hovered;
    std::vector<Row> m_rows;
};

} // namespace morvane
