/*
 * Asks for confirmation in a modal box and blocks until it is answered.
 */
#include "ui/shared/ConfirmDialog.hpp"

#include <QMessageBox>
#include <QPushButton>

namespace morvane {

bool confirmDestructive(QWidget *parent, const QString &title, const QString &question,
                        const QString &action)
{
    QMessageBox box(QMessageBox::Warning, title, question, QMessageBox::Cancel, parent);
    auto *button = box.addButton(action, QMessageBox::DestructiveRole);
    box.setDefaultButton(QMessageBox::Cancel);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    // Escape or closing the box counts as Cancel, so both give false.
    return box.clickedButton() == button;
}

} // namespace morvane
