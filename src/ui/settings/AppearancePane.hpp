#pragma once

// The appearance tab: a card for the look (appearance and theme), a card for the faces of
// the three type roles, a card for the page (measure, size, leading, flow), and a footer with
// the zoom note and "Reset". Every control reads the settings and writes them the moment it
// changes; appearance and theme are then applied to the program's windows at once. The pane
// keeps no copy of any setting.

#include <functional>
#include <vector>

#include <QScrollArea>

class QComboBox;
class QPushButton;

namespace morvane {

class AppearanceModel;
class ControlRow;
class FontRow;
class MeasureRow;
class SettingsStore;
class SizeRow;
class ThemePicker;

class AppearancePane : public QScrollArea {
    Q_OBJECT

public:
    AppearancePane(SettingsStore &settings, const AppearanceModel &appearance,
                   std::function<void()> applyAppearance, QWidget *parent = nullptr);

    // Whether the theme previews show dark palettes.
    bool prefersDark() const;

    ControlRow *appearanceRow() const { return m_appearanceRow; }
    QComboBox *appearancePicker() const { return m_appearancePicker; }
    ThemePicker *themePicker() const { return m_themePicker; }
    const std::vector<FontRow *> &fontRows() const { return m_fontRows; }
    MeasureRow *measureRow() const { return m_measureRow; }
    SizeRow *sizeRow() const { return m_sizeRow; }
    ControlRow *leadingRow() const { return m_leadingRow; }
    QComboBox *leadingPicker() const { return m_leadingPicker; }
    ControlRow *flowRow() const { return m_flowRow; }
    QComboBox *flowPicker() const { return m_flowPicker; }
    QPushButton *resetButton() const { return m_reset; }

private:
    QWidget *group(const std::vector<QWidget *> &rows);
    QWidget *footer();
    void refresh();

    SettingsStore &m_settings;
    const AppearanceModel &m_appearance;
    std::function<void()> m_applyAppearance;
    ControlRow *m_appearanceRow = nullptr;
    QComboBox *m_appearancePicker = nullptr;
    ThemePicker *m_themePicker = nullptr;
    std::vector<FontRow *> m_fontRows;
    MeasureRow *m_measureRow = nullptr;
    SizeRow *m_sizeRow = nullptr;
    ControlRow *m_leadingRow = nullptr;
    QComboBox *m_leadingPicker = nullptr;
    ControlRow *m_flowRow = nullptr;
    QComboBox *m_flowPicker = nullptr;
    QPushButton *m_reset = nullptr;
};

} // namespace morvane
