#pragma once

// Asks the user before clips are deleted for good (the whole library, or the clips a
// collection holds); Cancel is the default answer and the Escape answer.

#include <cstddef>
#include <memory>

#include "app/library/CollectionBarRules.hpp"

class QMessageBox;
class QWidget;

namespace morvane::ClearLibraryConfirmation {

// The question, not yet shown.
std::unique_ptr<QMessageBox> makeQuestion(std::size_t clipCount, QWidget *parent);
std::unique_ptr<QMessageBox> makeQuestion(const CollectionBarRules::ClearQuestion &question,
                                          QWidget *parent);

// Shows the question and waits; true only when the user chose to delete.
bool ask(std::size_t clipCount, QWidget *parent);
bool ask(const CollectionBarRules::ClearQuestion &question, QWidget *parent);

} // namespace morvane::ClearLibraryConfirmation
