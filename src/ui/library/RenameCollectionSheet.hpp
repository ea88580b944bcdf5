#pragma once

// The small sheet that renames one collection: the current name in a field, Cancel and Save
// (the default, so Return saves). Save hands back a copy with the trimmed name, and only
// when that name is not blank; the sheet closes either way. It never stores anything itself.

#include <functional>

#include <QDialog>

#include "core/clipboard/ClipCollection.hpp"

class QLineEdit;
class QPushButton;

namespace morvane {

class RenameCollectionSheet final : public QDialog {
    Q_OBJECT

public:
    using OnSave = std::function<void(const ClipCollection &)>;

    RenameCollectionSheet(ClipCollection collection, OnSave onSave, QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void save();

    ClipCollection m_collection;
    OnSave m_onSave;
    QLineEdit *m_name;
    QPushButton *m_cancel;
    QPushButton *m_save;
};

} // namespace morvane
