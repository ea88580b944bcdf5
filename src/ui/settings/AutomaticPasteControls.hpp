#pragma once

// The automatic-paste switch, what it does, and while it is on but the display takes no
// synthetic keys, a waiting row with "Check again".

#include <QWidget>

namespace morvane {

class AutomaticPasteModel;
class GlassSwitch;

class AutomaticPasteControls : public QWidget {
    Q_OBJECT

public:
    explicit AutomaticPasteControls(AutomaticPasteModel &model, QWidget *parent = nullptr);

    GlassSwitch *toggle() const { return m_toggle; }
    QWidget *waitingRow() const { return m_waiting; }

private:
    void refresh();

    AutomaticPasteModel &m_model;
    GlassSwitch *m_toggle;
    QWidget *m_waiting;
};

} // namespace morvane
