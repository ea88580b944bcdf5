#pragma once

// Asks the user before the whole library is deleted; Cancel is the default answer.

#include <cstddef>
#include <memory>

class QMessageBox;
class QWidget;

namespace morvane::ClearLibraryConfirmation {

// The question, not yet shown.
std::unique_ptr<QMessageBox> makeQuestion(std::size_t clipCount, QWidget *parent);

// Shows the question and waits; true only when the user chose to delete.
bool ask(std::size_t clipCount, QWidget *parent);

} // namespace morvane::ClearLibraryConfirmation
