/*
 * Builds one flat list of rows, matching clips first and then ranked commands, and serves it to a
 * view as a Qt list model. Changes in the repository, the settings or the library, and each new
 * query, lead to reload, which rebuilds all rows under a model reset. Highlight and hover are kept
 * apart from the rows, the first as an index and the second as a row id. Running a row closes the
 * palette first and then queues the row's stored step on the library model, so steps capture what
 * they need by value and never the palette itself.
 */
#include "app/palette/CommandPalette.hpp"

#include <algorithm>
#include <utility>

#include <QMetaObject>

#include "app/clipboard/ClipboardRepository.hpp"
#include "app/library/LibraryModel.hpp"
#include "app/palette/CommandMatcher.hpp"
#include "app/settings/SettingsStore.hpp"
#include "core/clipboard/ClipListText.hpp"
#include "core/text/Text.hpp"
#include "platform/shared/QtText.hpp"
#include "platform/shared/ShortcutLabel.hpp"

namespace morvane {

// The library is held by reference and must outlive the palette. The connections have the palette
// as receiver, so Qt drops them when it is destroyed.
CommandPalette::CommandPalette(LibraryModel &library, PaletteHost host, QObject *parent)
    : QAbstractListModel(parent), m_library(library), m_host(std::move(host))
{
    auto &repository = library.repository();
    auto &settings = library.settings();
    // Clips captured or commands enabled while the palette is open show up at once.
    connect(&repository, &ClipboardRepository::summariesChanged, this, &CommandPalette::reload);
    connect(&repository, &ClipboardRepository::indexChanged, this, &CommandPalette::reload);
    connect(&repository, &ClipboardRepository::collectionsChanged, this, &CommandPalette::reload);
    // The theme, the paused state, the selection and the collections are all read by
    // registryState, so a change to one of them can alter the commands offered.
    connect(&settings, &SettingsStore::themeIDChanged, this, &CommandPalette::reload);
    connect(&settings, &SettingsStore::monitoringPausedChanged, this, &CommandPalette::reload);
    connect(&library, &LibraryModel::selectionChanged, this, &CommandPalette::reload);
    connect(&library, &LibraryModel::queryChanged, this, &CommandPalette::reload);
    connect(&library, &LibraryModel::selectedCollectionIDChanged, this, &CommandPalette::reload);
    // Filled directly, without a model reset: no view can be attached while the constructor is
    // still running.
    m_rows = rows();
}

std::string CommandPalette::categoryTitle(AppAction::Category category)
{
    using C = AppAction::Category;
    switch (category) {
    case C::navigation:
        return "Go";
    case C::clip:
        return "Clip";
    case C::view:
        return "View";
    case C::collections:
        return "Collections";
    case C::appearance:
        return "Appearance";
    case C::app:
        return "Morvane";
    case C::window:
        return "Window";
    }
    // Reached only by a value outside the listed enumerators; leaving out a default case lets the
    // compiler warn when a new category has no title.
    return {};
}

void CommandPalette::setQuery(std::string query)
{
    if (query == m_query)
        return;
    m_query = std::move(query);
    emit queryChanged();
    // The rows are rebuilt before the highlight moves, so that the change signals sent by
    // setHighlighted refer to rows of the new list.
    reload();
    setHighlighted(0);
}

void CommandPalette::setHighlighted(int index)
{
    if (index == m_highlighted)
        return;
    const int old = m_highlighted;
    m_highlighted = index;
    // Both the row losing the highlight and the one gaining it must be repainted. The old index
    // may lie beyond a list that has since shrunk: with old 7, new 0 and three rows left, only row
    // 0 is reported.
    for (const int row : {old, index}) {
        if (row >= 0 && row < rowCount())
            emit dataChanged(this->index(row), this->index(row));
    }
    emit highlightedChanged();
}

void CommandPalette::setHovered(std::optional<std::string> id)
{
    if (id == m_hovered)
        return;
    m_hovered = std::move(id);
    emit hoveredChanged();
    // Hover is known by id, not by row number, so the whole range is reported, limited to the one
    // role that depends on it. An empty list has no valid first or last index to report.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {TagVisibleRole});
}

// Clears the hover only if it still belongs to the row being left. If the pointer enters row B
// before A reports its leaving, the hover is already B and leave(A) changes nothing.
void CommandPalette::leave(const std::string &id)
{
    if (m_hovered == id)
        setHovered(std::nullopt);
}

// Gathers afresh what the command list depends on, so the registry needs no access to the library,
// and copies only the id and name of each collection.
CommandRegistry::State CommandPalette::registryState() const
{
    CommandRegistry::State state;
    state.hasSelection = m_library.hasSelectedClip();
    for (const auto &collection : m_library.repository().collections())
        state.collections.push_back({collection.id, collection.name});
    state.currentThemeID = m_library.settings().themeID();
    state.isMonitoringPaused = m_library.settings().isMonitoringPaused();
    state.displayModes = {DisplayMode::document, DisplayMode::text, DisplayMode::raw};
    for (const auto &[format, name] : RawEnumTraits<ContentFormat>::cases)
        state.formats.push_back(format);
    return state;
}

// Picks the clips by two routes: a query that is empty once trimmed lists recent ones, any other
// asks the search index. The sensitive filter applies to the first route only.
std::vector<ClipSummary> CommandPalette::matchingClips() const
{
    const auto &summaries = m_library.repository().summaries();
    const auto trimmed = text::trimmedBlanks(m_query);
    std::vector<ClipSummary> clips;
    if (trimmed.empty()) {
        // The latest clips, leaving out sensitive ones: an open palette is no place to
        // show a secret nobody asked for.
        for (const auto &summary : summaries) {
            if (clips.size() == recentClipCount)
                break;
            if (!summary.item.isSensitive)
                clips.push_back(summary);
        }
        return clips;
    }
    auto ids = m_library.repository().index().search(trimmed);
    // Taking the smaller of the two sizes means the list is only ever cut, never padded with
    // default ids.
    ids.resize(std::min(ids.size(), matchingClipCount));
    // The few best are looked up one by one: a table of every clip's id, made at each key,
    // cost more than the search.
    for (const auto &id : ids) {
        // An id the repository does not hold is skipped, so fewer rows than the limit may result.
        if (const auto *summary = m_library.repository().held(id))
            clips.push_back(*summary);
    }
    return clips;
}

std::vector<CommandPalette::Row> CommandPalette::rows() const
{
    std::vector<Row> list;
    auto *library = &m_library;
    // Copied out of the host so that the row's step can still call it after the palette is gone.
    const auto showLibrary = m_host.showLibrary;
    for (const auto &clip : matchingClips()) {
        const auto id = clip.item.id;
        list.push_back(Row{"clip." + id.toString(), ClipListText::title(clip),
                           std::string(title(clip.item.detectedFormat)),
                           std::string(symbolName(clip.item.detectedFormat)), std::nullopt, "Clip",
                           [library, id, showLibrary] {
                               if (showLibrary)
                                   showLibrary();
                               library->setSelection(LibrarySelection::clip(id));
                               library->setFocus(FocusTarget::content);
                           }});
    }
    const auto perform = m_host.perform;
    for (auto &command :
         CommandMatcher::rank(CommandRegistry::commands(registryState()), m_query)) {
        // Without an offers callback every ranked command is listed; with one, refused commands
        // are left out and the rest keep their order.
        if (m_host.offers && !m_host.offers(command.action))
            continue;
        list.push_back(Row{command.id, command.title, command.subtitle, command.symbolName,
                           command.shortcut, categoryTitle(command.category),
                           [perform, action = command.action] {
                               if (perform)
                                   perform(action);
                           }});
    }
    return list;
}

void CommandPalette::reload()
{
    // Views must hear of the reset before m_rows is replaced, since their indexes refer to the old
    // rows. The highlight is left alone here, which is why move and run check it against the
    // current count.
    beginResetModel();
    m_rows = rows();
    endResetModel();
}

void CommandPalette::move(int step)
{
    const auto count = static_cast<int>(m_rows.size());
    if (count == 0)
        return;
    // Stops at both ends instead of wrapping: with five rows and row 4 highlighted, a step of 1
    // stays at 4. Clamping also brings an index left beyond a shortened list back to its last row.
    setHighlighted(std::clamp(m_highlighted + step, 0, count - 1));
}

void CommandPalette::runHighlighted()
{
    run(m_highlighted);
}

void CommandPalette::run(int index)
{
    // An index outside the list, as on an empty palette, does nothing and leaves the palette open.
    if (index >= 0 && index < static_cast<int>(m_rows.size()))
        run(m_rows[static_cast<std::size_t>(index)]);
}

void CommandPalette::run(const Row &row)
{
    // Closing may take the palette away; the library model outlives it, so the step runs
    // on a later turn of the event loop all the same.
    auto *library = &m_library;
    // Copied before dismissing, because the row is a reference into m_rows and may not survive the
    // close.
    auto step = row.run;
    dismiss();
    QMetaObject::invokeMethod(library, std::move(step), Qt::QueuedConnection);
}

void CommandPalette::dismiss()
{
    if (m_host.close)
        m_host.close();
}

int CommandPalette::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so any valid parent has zero rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant CommandPalette::data(const QModelIndex &index, int role) const
{
    // Turns away invalid, out-of-range and nested indexes before the row number is used to reach
    // into m_rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const auto &row = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return toQString(row.title);
    case SubtitleRole:
        // An absent subtitle gives an invalid QVariant, which a view can tell from an empty text;
        // the shortcut does likewise.
        return row.subtitle ? toQString(*row.subtitle) : QVariant();
    case SymbolRole:
        return toQString(row.symbolName);
    case ShortcutRole:
        return row.shortcut ? shortcutLabel(toQString(*row.shortcut)) : QVariant();
    case CategoryRole:
        return toQString(row.categoryTitle);
    case HighlightedRole:
        return index.row() == m_highlighted;
    case TagVisibleRole:
        // The tag shows on the highlighted row and on the hovered one, so two rows may show it at
        // once.
        return index.row() == m_highlighted || m_hovered == row.id;
    case IdRole:
        return toQString(row.id);
    default:
        return {};
    }
}

} // namespace morvane
