/*
 * Edits the stored list of ignored applications and shows it with a remove button painted into
 * each row. Adding, removing and resetting all go to the settings store; none of them touches the
 * list model directly. The store's change signal runs refresh(), which copies the stored
 * identifiers into the model, so changes made elsewhere show up too. Rows are drawn and hit-tested
 * by a delegate, which passes a click on the button to removeRow() with the row's position in the
 * stored order.
 */
#include "ui/settings/ExcludedApplicationsList.hpp"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "app/settings/SettingsControls.hpp"
#include "app/settings/SettingsStore.hpp"
#include "platform/settings/MorvaneFont.hpp"
#include "ui/settings/CaptionText.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {
namespace {

constexpr int rowHeight = 22;
constexpr int buttonSide = 14;

QFont monospaced()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    MorvaneFont::setSize(font, 11);
    return font;
}

// Painting, clicks and tooltips all take the button's place from here, so they agree. For a row at
// the origin, 300 wide and 22 high, right() is 299 and the centre's y is 10, so the button spans x
// 279 to 293 and y 3.5 to 17.5.
QRectF removeButton(const QRect &row)
{
    return QRectF(row.right() - buttonSide - 6, row.center().y() - buttonSide / 2.0 + 0.5,
                  buttonSide, buttonSide);
}

// The identifier in monospace and its "minus.circle" button at the row's end.
class IdentifierDelegate final : public QStyledItemDelegate {
public:
    // The owner is both the QObject parent that deletes the delegate and the list that removals
    // are sent to.
    IdentifierDelegate(ExcludedApplicationsList *owner) : QStyledItemDelegate(owner), m_owner(owner)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // The height is the same for each row, which setUniformItemSizes() on the view counts on.
        return {100, rowHeight};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const auto &palette = ViewEnvironment::of(m_owner).palette();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setFont(monospaced());
        painter->setPen(color(palette.textPrimary));
        // The text stops 30 before the row's end. In a row 300 wide it runs from 8 to 270, which
        // leaves 9 free before the button at 279.
        const QRect text = option.rect.adjusted(8, 0, -buttonSide - 16, 0);
        // Cut in the middle, so that both the start and the end of a long identifier stay
        // readable.
        painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                          painter->fontMetrics().elidedText(index.data().toString(),
                                                            Qt::ElideMiddle, text.width()));
        SymbolImage::paintTinted(*painter, removeButton(option.rect), "minus.circle",
                                 color(palette.textSecondary));
        painter->restore();
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        // Acts on release, and within 3 pixels around the drawn circle, because the target is
        // small. Other events return false and are left to the view.
        if (event->type() == QEvent::MouseButtonRelease &&
            removeButton(option.rect)
                .adjusted(-3, -3, 3, 3)
                .contains(static_cast<QMouseEvent *>(event)->position())) {
            // Removal can lead through the store's signal to refresh(), which resets the model, so
            // the index must not be used after this call.
            m_owner->removeRow(index.row());
            return true;
        }
        return false;
    }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (removeButton(option.rect).contains(event->pos())) {
            view->setToolTip("Stop ignoring " + index.data().toString());
        } else {
            // The tooltip belongs to the whole view and not to a row, so it has to be cleared away
            // from the button or the last identifier's text would remain.
            view->setToolTip({});
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

private:
    ExcludedApplicationsList *m_owner;
};

} // namespace

ExcludedApplicationsList::ExcludedApplicationsList(SettingsStore &settings,
                                                   Chooser chooseApplication, QWidget *parent)
    : QWidget(parent), m_settings(settings), m_choose(std::move(chooseApplication)),
      m_model(new QStringListModel(this)), m_list(new QListView), m_draft(new QLineEdit),
      m_add(new QPushButton("Add"))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new CaptionText("Morvane never records a copy made in these apps, and "
                                      "always ignores any clipboard entry an app marks as "
                                      "concealed."));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new IdentifierDelegate(this));
    m_list->setUniformItemSizes(true);
    // Items of a QStringListModel are editable by default, and an edit in place would change the
    // model without reaching the settings.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFixedHeight(140);
    m_list->setAccessibleName("Ignored applications");
    column->addWidget(m_list);

    auto *add = new QHBoxLayout;
    add->setSpacing(8);
    m_draft->setPlaceholderText("com.example.app");
    m_draft->setFont(monospaced());
    m_draft->setAccessibleName("Application id");
    auto *choose = new QPushButton("Choose app…");
    auto *reset = new QPushButton("Reset");
    add->addWidget(m_draft, 1);
    add->addWidget(m_add);
    add->addWidget(choose);
    add->addStretch();
    add->addWidget(reset);
    column->addLayout(add);

    connect(m_draft, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_add->setEnabled(ExcludedApplications::canAdd(text)); });
    connect(m_draft, &QLineEdit::returnPressed, this, &ExcludedApplicationsList::addDraft);
    connect(m_add, &QPushButton::clicked, this, &ExcludedApplicationsList::addDraft);
    connect(choose, &QPushButton::clicked, this, [this] {
        // A missing chooser is treated like a cancelled one: there is no identifier and nothing is
        // added.
        if (const auto id = m_choose ? m_choose(this) : std::nullopt) {
            ExcludedApplications::add(m_settings, *id);
        }
    });
    connect(reset, &QPushButton::clicked, this,
            [this] { m_settings.resetExcludedBundleIdentifiers(); });
    connect(&settings, &SettingsStore::excludedBundleIdentifiersChanged, this,
            &ExcludedApplicationsList::refresh);
    // The draft starts out empty and has not emitted textChanged yet, so the button's first state
    // is set by hand.
    m_add->setEnabled(false);
    refresh();
}

void ExcludedApplicationsList::refresh()
{
    QStringList identifiers;
    for (const auto &identifier : m_settings.excludedBundleIdentifiers()) {
        identifiers << QString::fromStdString(identifier);
    }
    // setStringList() resets the model, which drops the selection, so it is skipped when the
    // identifiers are unchanged.
    if (identifiers != m_model->stringList()) {
        m_model->setStringList(identifiers);
    }
}

void ExcludedApplicationsList::removeRow(int row)
{
    const auto &list = m_settings.excludedBundleIdentifiers();
    // The row comes from the view or a caller and is checked against the list as stored now, so a
    // position that no longer exists is ignored.
    if (row >= 0 && static_cast<std::size_t>(row) < list.size()) {
        // The identifier is copied into its own string first, because the list may refer to the
        // store's own data, which the removal changes.
        ExcludedApplications::remove(m_settings, std::string(list[static_cast<std::size_t>(row)]));
    }
}

void ExcludedApplicationsList::addDraft()
{
    QString draft = m_draft->text();
    // Return in the field gets here even while the Add button is disabled, so the result of this
    // call decides. When it is refused, the typed text stays in place to be corrected.
    if (ExcludedApplications::addDraft(m_settings, draft)) {
        m_draft->setText(draft);
    }
}

} // namespace morvane
