#include "ui/library/ClearLibraryConfirmation.hpp"

#include <QMessageBox>
#include <QPushButton>

#include "app/library/ClearLibraryQuestion.hpp"
#include "platform/shared/QtText.hpp"

namespace morvane::ClearLibraryConfirmation {

std::unique_ptr<QMessageBox> makeQuestion(std::size_t clipCount, QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(toQString(ClearLibraryQuestion::title()));
    box->setText(toQString(ClearLibraryQuestion::question(clipCount)));
    box->setInformativeText(toQString(ClearLibraryQuestion::detail()));
    box->addButton(toQString(ClearLibraryQuestion::confirmTitle()), QMessageBox::DestructiveRole);
    auto *cancel = box->addButton(QMessageBox::Cancel);
    // Return and Escape both keep the clips.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    return box;
}

bool ask(std::size_t clipCount, QWidget *parent)
{
    const auto box = makeQuestion(clipCount, parent);
    box->exec();
    return box->buttonRole(box->clickedButton()) == QMessageBox::DestructiveRole;
}

} // namespace morvane::ClearLibraryConfirmation
