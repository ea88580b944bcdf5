#pragma once

// The applications whose copies are never recorded: the list in its stored order, each row
// with a button that stops ignoring it, and the row that adds one typed or chosen, or puts
// the default list back.

#include <functional>
#include <optional>
#include <string>

#include <QWidget>

class QLineEdit;
class QListView;
class QPushButton;
class QStringListModel;

namespace morvane {

class SettingsStore;

class ExcludedApplicationsList : public QWidget {
    Q_OBJECT

public:
    using Chooser = std::function<std::optional<std::string>(QWidget *)>;

    ExcludedApplicationsList(SettingsStore &settings, Chooser chooseApplication,
                             QWidget *parent = nullptr);

    QLineEdit *draftField() const { return m_draft; }
    QPushButton *addButton() const { return m_add; }
    QListView *list() const { return m_list; }
    // Stops ignoring the identifier in `row`, as its button does.
    void removeRow(int row);

private:
    void refresh();
    void addDraft();

    SettingsStore &m_settings;
    Chooser m_choose;
    QStringListModel *m_model;
    QListView *m_list;
    QLineEdit *m_draft;
    QPushButton *m_add;
};

} // namespace morvane
