/*
 * Ties a slider to one number of the stored typeset, either the measure or the size. A move goes
 * through write to the settings store, whose typesetChanged signal leads to refresh, which sets
 * the stated value and the slider from what was stored. The slider holds integers, so the measure
 * is scaled by measureSteps both ways.
 */
#include "ui/settings/TypeSliderRow.hpp"

#include <cmath>

#include <QSignalBlocker>
#include <QSlider>

#include "app/settings/AppearanceSettings.hpp"
#include "app/settings/SettingsStore.hpp"

namespace morvane {
namespace {

// The measure slider is continuous: its integer positions are hundredths of a character.
constexpr double measureSteps = 100;

} // namespace

TypeSliderRow::TypeSliderRow(Kind kind, SettingsStore &settings, QWidget *parent)
    : SettingRow(kind == Kind::measure ? "Measure" : "Size", parent), m_kind(kind),
      m_settings(settings), m_slider(new QSlider(Qt::Horizontal))
{
    m_slider->setFixedWidth(180);
    if (m_kind == Kind::measure) {
        // In slider units, 45 to 110 characters become 4500 to 11000; a single step is one
        // character and a page step five.
        m_slider->setRange(static_cast<int>(TypeMeasure::minimum * measureSteps),
                           static_cast<int>(TypeMeasure::maximum * measureSteps));
        m_slider->setSingleStep(static_cast<int>(measureSteps));
        m_slider->setPageStep(static_cast<int>(5 * measureSteps));
    } else {
        m_slider->setRange(static_cast<int>(Typeset::minimumSize),
                           static_cast<int>(Typeset::maximumSize));
        m_slider->setSingleStep(1);
        m_slider->setPageStep(1);
    }
    setControl(m_slider);
    // Connected only after the range is set, since setRange can move the value and would then
    // write to the store.
    connect(m_slider, &QSlider::valueChanged, this, &TypeSliderRow::write);
    connect(&m_settings, &SettingsStore::typesetChanged, this, &TypeSliderRow::refresh);
    refresh();
}

double TypeSliderRow::position() const
{
    return m_kind == Kind::measure ? m_slider->value() / measureSteps : m_slider->value();
}

// Goes through the slider's own signal, so a position that leaves the integer value unchanged
// writes nothing. A measure of 66.6 becomes 6660.
void TypeSliderRow::slideTo(double position)
{
    m_slider->setValue(static_cast<int>(
        std::lround(m_kind == Kind::measure ? position * measureSteps : position)));
}

void TypeSliderRow::write(int sliderValue)
{
    // Edits a copy of the whole typeset, so its other fields are written back as they were.
    Typeset typeset = m_settings.typeset();
    if (m_kind == Kind::measure) {
        typeset.measure.characters =
            AppearanceSettings::measureFromSlider(sliderValue / measureSteps);
    } else {
        typeset.size = AppearanceSettings::sizeFromSlider(sliderValue);
    }
    m_settings.setTypeset(typeset);
}

void TypeSliderRow::refresh()
{
    const Typeset &typeset = m_settings.typeset();
    // Without the blocker, setting the slider would call write and store its rounded or clamped
    // position.
    const QSignalBlocker quiet(m_slider);
    if (m_kind == Kind::measure) {
        setValue(AppearanceSettings::measureValue(typeset));
        m_slider->setValue(static_cast<int>(typeset.measure.characters * measureSteps));
    } else {
        setValue(AppearanceSettings::sizeValue(typeset));
        // lround has no defined result for NaN or infinity, so such a size shows the default.
        m_slider->setValue(static_cast<int>(std::isfinite(typeset.size) ? std::lround(typeset.size)
                                                                        : Typeset::defaultSize));
    }
}

} // namespace morvane
