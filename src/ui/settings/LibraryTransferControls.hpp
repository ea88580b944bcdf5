#pragma once

// "Export…" and "Import…" with the line that tells the outcome. Sensitive clips go into the
// file only when the box that says they are written in the clear is ticked. The import reads
// its file off the main thread; the buttons wait meanwhile.

#include <functional>

#include <QWidget>

#include "ui/settings/SettingsContext.hpp"

class QCheckBox;
class QPushButton;

namespace morvane {

class CaptionText;

class LibraryTransferControls : public QWidget {
    Q_OBJECT

public:
    LibraryTransferControls(ClipboardRepository &repository, SettingsDialogs dialogs,
                            QWidget *parent = nullptr);

    QString message() const;
    bool isImporting() const { return m_importing; }
    bool isExporting() const { return m_exporting; }

private:
    void exportLibrary();
    void importLibrary();
    void show(const std::optional<QString> &message);
    void revealMessage();
    void updateButtons();

    ClipboardRepository &m_repository;
    SettingsDialogs m_dialogs;
    QPushButton *m_export;
    QPushButton *m_import;
    QCheckBox *m_includesSensitive;
    CaptionText *m_message;
    bool m_importing = false;
    bool m_exporting = false;
};

} // namespace morvane
