/*
 * Builds the warning box that stands before a deletion of clips and turns the user's answer into a
 * yes or no. The overloads that take a count first fill in the whole-library wording, then use the
 * same box as the ones given a finished question.
 */
#include "ui/library/ClearLibraryConfirmation.hpp"

#include <QMessageBox>
#include <QPushButton>

#include "app/library/ClearLibraryQuestion.hpp"
#include "platform/shared/QtText.hpp"

namespace morvane::ClearLibraryConfirmation {

std::unique_ptr<QMessageBox> makeQuestion(const CollectionBarRules::ClearQuestion &question,
                                          QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setIcon(QMessageBox::Warning);
    // Plain text keeps Qt from reading characters such as < in the wording as markup.
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(toQString(question.title));
    box->setText(toQString(question.question));
    box->setInformativeText(toQString(question.detail));
    box->addButton(toQString(question.confirmTitle), QMessageBox::DestructiveRole);
    auto *cancel = box->addButton(QMessageBox::Cancel);
    // Return and Escape both keep the clips.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    return box;
}

std::unique_ptr<QMessageBox> makeQuestion(std::size_t clipCount, QWidget *parent)
{
    return makeQuestion({ClearLibraryQuestion::title(), ClearLibraryQuestion::question(clipCount),
                         ClearLibraryQuestion::detail(), ClearLibraryQuestion::confirmTitle()},
                        parent);
}

bool ask(const CollectionBarRules::ClearQuestion &question, QWidget *parent)
{
    const auto box = makeQuestion(question, parent);
    box->exec();
    // Escape and closing the window count as a click on Cancel, whose role is not destructive, so
    // they give false like Cancel itself.
    return box->buttonRole(box->clickedButton()) == QMessageBox::DestructiveRole;
}

bool ask(std::size_t clipCount, QWidget *parent)
{
    const auto box = makeQuestion(clipCount, parent);
    box->exec();
    return box->buttonRole(box->clickedButton()) == QMessageBox::DestructiveRole;
}

} // namespace morvane::ClearLibraryConfirmation
