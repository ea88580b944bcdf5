#pragma once

// The slider rows of the page card: a 180-wide slider at the right end whose moves write the
// typeset at once, with the stored value stated under the label. "Measure" slides over 45 to
// 110 characters continuously and stores whole characters; "Size" steps over 12 to 22 points.

#include "ui/settings/SettingRow.hpp"

class QSlider;

namespace morvane {

class SettingsStore;

class TypeSliderRow : public SettingRow {
    Q_OBJECT

public:
    QSlider *slider() const { return m_slider; }
    // The slider's position in the row's own unit (characters or points).
    double position() const;
    // Moves the slider as the user would, to a position in the row's own unit.
    void slideTo(double position);

protected:
    enum class Kind { measure, size };
    TypeSliderRow(Kind kind, SettingsStore &settings, QWidget *parent);

private:
    void refresh();
    void write(int sliderValue);

    Kind m_kind;
    SettingsStore &m_settings;
    QSlider *m_slider;
};

class MeasureRow final : public TypeSliderRow {
    Q_OBJECT

public:
    explicit MeasureRow(SettingsStore &settings, QWidget *parent = nullptr)
        : TypeSliderRow(Kind::measure, settings, parent)
    {
    }
};

class SizeRow final : public TypeSliderRow {
    Q_OBJECT

public:
    explicit SizeRow(SettingsStore &settings, QWidget *parent = nullptr)
        : TypeSliderRow(Kind::size, settings, parent)
    {
    }
};

} // namespace morvane
