#pragma once

// Draws every row of the library list from the list model's roles: clip cards and open-file
// rows (format icon, texts, chips, hover buttons, selection ground and bar), the open-files
// header with "Close all", the divider under the files, and the note shown when no clip is
// listed. It also says where a row's buttons lie, so the list can hit-test them.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QStyledItemDelegate>

#include "app/library/LibraryListModel.hpp"
#include "core/settings/Typography.hpp"
#include "core/shared/Date.hpp"

namespace morvane {

class ViewEnvironment;

class LibraryRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    // A press target inside a row.
    enum class Button {
        favorite,
        remove,   // a card's trash
        close,    // a file row's close button
        closeAll, // the open-files header's "Close all"
    };

    using Now = std::function<Date()>;

    explicit LibraryRowDelegate(QObject *parent = nullptr);
    ~LibraryRowDelegate() override;

    // The environment the rows are laid out and painted in, set by the list for the length of
    // one layout or paint so that each row does not look it up again; null looks it up.
    void setEnvironment(const ViewEnvironment *environment) { m_environment = environment; }

    void setNow(Now now) { m_now = std::move(now); }
    Date now() const { return m_now(); }
    void setHomeFolder(std::string home) { m_home = std::move(home); }
    const std::string &homeFolder() const { return m_home; }
    // The note's text follows the query.
    void setQuery(std::string query) { m_query = std::move(query); }

    // The row under the pointer and the pointer's place; the hovered button lights up with
    // `buttonLight` (0 to 1, eased in by the list).
    void setHover(std::optional<int> row, QPoint pointer, double buttonLight);
    std::optional<int> hoveredRow() const { return m_hoveredRow; }

    // The button of the row at `pointer`, only where it shows and takes presses: in the
    // hovered row, or a favourite's star and an unsaved file's close button.
    std::optional<Button> buttonAt(const QStyleOptionViewItem &option, const QModelIndex &index,
                                   QPoint pointer) const;
    QRectF buttonRect(const QStyleOptionViewItem &option, const QModelIndex &index,
                      Button button) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The height of a row of `kind` (a card with or without its preview line), as sizeHint
    // gives it: the list lays out its rows from this without asking each one.
    int rowHeight(const QWidget *widget, LibraryListModel::RowKind kind, bool hasPreview) const;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // The fonts rows are drawn in, with the lines measured in them (defined with the painting).
    struct Fonts;

private:
    const ViewEnvironment &environment(const QWidget *widget) const;
    const Fonts &fontsOf(const QWidget *widget) const;
    bool isHovered(const QModelIndex &index) const;
    void paintCard(QPainter &painter, const QStyleOptionViewItem &option,
                   const QModelIndex &index) const;
    void paintFile(QPainter &painter, const QStyleOptionViewItem &option,
                   const QModelIndex &index) const;
    void paintFilesHeader(QPainter &painter, const QStyleOptionViewItem &option) const;
    void paintButton(QPainter &painter, const QRectF &box, const QString &symbol,
                     const QColor &tint, const QColor &hoverTint, bool lit) const;

    Now m_now;
    std::string m_home;
    std::string m_query;
    std::optional<int> m_hoveredRow;
    QPoint m_pointer;
    double m_buttonLight = 0;
    const ViewEnvironment *m_environment = nullptr;
    mutable std::unique_ptr<Fonts> m_fonts;
    mutable std::optional<Typography> m_fontsFor;
};

} // namespace morvane
