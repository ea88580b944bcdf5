/*
 * Edits the name of one collection in a window-modal dialog that holds its own copy of it. Showing
 * the dialog loads the field from that copy; saving runs the copy and the typed text through the
 * shared rename rule and passes any result to the callback.
 */
#include "ui/library/RenameCollectionSheet.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/library/CollectionBarRules.hpp"
#include "platform/shared/QtText.hpp"

namespace morvane {

RenameCollectionSheet::RenameCollectionSheet(ClipCollection collection, OnSave onSave,
                                             QWidget *parent)
    : QDialog(parent), m_collection(std::move(collection)), m_onSave(std::move(onSave)),
      m_name(new QLineEdit(this)), m_cancel(new QPushButton("Cancel", this)),
      m_save(new QPushButton("Save", this))
{
    setWindowTitle(toQString(CollectionBarRules::renameTitle));
    setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    auto *title = new QLabel(toQString(CollectionBarRules::renameTitle), this);
    title->setTextFormat(Qt::PlainText);
    // Starts from the label's own font, so only the weight changes.
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    layout->addWidget(title);

    m_name->setFixedWidth(220);
    m_name->setPlaceholderText(toQString(CollectionBarRules::namePlaceholder));
    m_name->setAccessibleName(toQString(CollectionBarRules::namePlaceholder));
    layout->addWidget(m_name);

    auto *buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    layout->addLayout(buttons);

    // Return saves; Cancel has no key of its own.
    m_cancel->setAutoDefault(false);
    // Left auto-default, Cancel would take over Return whenever it had the focus. With that off
    // and Save the default, Return in the name field clicks Save.
    m_save->setAutoDefault(true);
    m_save->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, &RenameCollectionSheet::save);
}

void RenameCollectionSheet::showEvent(QShowEvent *event)
{
    // Every showing starts from the collection's current name.
    m_name->setText(toQString(m_collection.name));
    // Has to follow setText, which drops any selection; typing then replaces the old name at once.
    m_name->selectAll();
    m_name->setFocus();
    QDialog::showEvent(event);
}

void RenameCollectionSheet::save()
{
    if (const auto edited = CollectionBarRules::renamed(m_collection, fromQString(m_name->text())))
        if (m_onSave)
            m_onSave(*edited);
    // Comes after the callback, so anyone listening for `accepted` finds the edited collection
    // already handed over.
    accept();
}

} // namespace morvane
