#pragma once

// The popover under the new-collection button: a title, a name field and "Create", which
// stays disabled while the name is blank. Return in the field creates too; a blank name
// leaves the popover open and creates nothing.

#include <functional>
#include <string>

#include <QFrame>

class QLineEdit;
class QPushButton;

namespace morvane {

class EnvironmentFollower;

class NewCollectionPopover final : public QFrame {
    Q_OBJECT

public:
    // `create` gets the name as typed and says whether a collection was made.
    using Create = std::function<bool(const std::string &typed)>;

    NewCollectionPopover(Create create, QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    QPushButton *createButton() const { return m_create; }
    // Opens under `anchor` with an empty name.
    void openBelow(QWidget *anchor);

private:
    void submit();
    void applyEnvironment();

    Create m_onCreate;
    EnvironmentFollower *m_environment;
    QLineEdit *m_name;
    QPushButton *m_create;
};

} // namespace morvane
