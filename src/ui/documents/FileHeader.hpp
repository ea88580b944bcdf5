#pragma once

// The strip above an open file: its name (the full path as tooltip), a dot while it has
// unsaved edits, the library's status line, and five buttons: edit the source or stop,
// save, reload from disk, show in the folder, close.

#include <vector>

#include <QWidget>

#include "app/documents/ReadingPaneSource.hpp"
#include "app/library/FileActions.hpp"

class QAbstractButton;
class QLabel;

namespace morvane {

class HeaderTitle;
class OpenFileStore;

class FileHeader : public QWidget {
    Q_OBJECT

public:
    FileHeader(ReadingPaneSource &source, OpenFileStore &files, const TextFile &file,
               FileActions actions, QWidget *parent = nullptr);

    HeaderTitle *nameLabel() const { return m_name; }
    // The unsaved dot, hidden while the buffer equals the saved text.
    QWidget *unsavedDot() const { return m_dot; }
    QLabel *statusLabel() const { return m_status; }
    // The five buttons, left to right.
    const std::vector<QAbstractButton *> &buttons() const { return m_buttons; }

private:
    HeaderTitle *m_name;
    QWidget *m_dot;
    QLabel *m_status;
    std::vector<QAbstractButton *> m_buttons;
};

} // namespace morvane
