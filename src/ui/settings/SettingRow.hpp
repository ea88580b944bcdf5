#pragma once

// A labelled line of the appearance pane: the label, under it an optional line stating the
// current value, and the row's control at the right end. At least 38 high.

#include <QWidget>

class QHBoxLayout;

namespace morvane {

class ElidedLabel;
class EnvironmentFollower;

class SettingRow : public QWidget {
    Q_OBJECT

public:
    explicit SettingRow(const QString &label, QWidget *parent = nullptr);

    QString label() const;
    // An empty value hides the value line.
    QString value() const;
    void setValue(const QString &value);
    QWidget *control() const { return m_control; }

protected:
    // Puts the control at the row's right end (once, by the row that owns it).
    void setControl(QWidget *control);

private:
    void restyle();

    ElidedLabel *m_label;
    ElidedLabel *m_value;
    QHBoxLayout *m_layout;
    QWidget *m_control = nullptr;
    EnvironmentFollower *m_environment;
};

// A row whose control is made by its owner.
class ControlRow final : public SettingRow {
    Q_OBJECT

public:
    ControlRow(const QString &label, QWidget *control, QWidget *parent = nullptr);
};

} // namespace morvane
