/*
 * Builds the cards of controls and sets them from the settings. A choice in a picker is written to
 * SettingsStore; the store's change signals call refresh, which sets the pickers from the stored
 * values. The pickers write on activated, which a user's choice emits and setCurrentIndex does
 * not, so refresh starts no new write through them. The position in an option array is also the
 * index in its box, so picker, writesField and indexOf must be given the same array for one box.
 */
#include "ui/settings/AppearancePane.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/settings/AppearanceModel.hpp"
#include "app/settings/AppearanceSettings.hpp"
#include "app/settings/SettingsStore.hpp"
#include "ui/sessions/Divider.hpp"
#include "ui/settings/CaptionText.hpp"
#include "ui/settings/FontRow.hpp"
#include "ui/settings/SettingRow.hpp"
#include "ui/settings/ThemePicker.hpp"
#include "ui/settings/TypeSliderRow.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {
namespace {

// The ground of a card: the primary text colour faintly (a quaternary fill at 35 %), in a
// rounded rectangle of radius 8.
class Card final : public QWidget {
public:
    // The follower supplies the palette at paint time, so the ground takes its colour from the
    // current environment.
    Card() : m_environment(new EnvironmentFollower(this)) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QColor ground = color(m_environment->environment().palette().textPrimary);
        // 0.10 × 0.35 = 0.035, so the text colour lies on the ground at 3.5 %.
        ground.setAlphaF(0.10f * 0.35f);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(roundedRect(QRectF(rect()), 8), ground);
    }

private:
    EnvironmentFollower *m_environment;
};

template <typename Value, std::size_t N> QComboBox *picker(const std::array<Value, N> &cases)
{
    auto *box = new QComboBox;
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const Value value : cases) {
        box->addItem(AppearanceSettings::title(value));
    }
    return box;
}

// Choosing an option writes the whole typeset with one field replaced.
template <typename Value, std::size_t N>
void writesField(QComboBox *box, SettingsStore &settings, const std::array<Value, N> &cases,
                 Value Typeset::*field)
{
    // The lambda refers to settings and cases, so both must outlive the box. It reads the typeset
    // at the moment of the choice, so changes made to other fields in the meantime are kept.
    QObject::connect(box, &QComboBox::activated, box, [&settings, &cases, field](int index) {
        Typeset typeset = settings.typeset();
        typeset.*field = cases.at(static_cast<std::size_t>(index));
        settings.setTypeset(typeset);
    });
}

// Finds the entry that shows a value. A value missing from the array gives -1, which
// setCurrentIndex takes as no selection.
template <typename Value, std::size_t N> int indexOf(const std::array<Value, N> &cases, Value value)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (cases[i] == value) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

// The controls are created before the first refresh, which uses them without null checks.
// applyAppearance may be empty. The settings and the appearance model are kept as references and
// must outlive the pane.
AppearancePane::AppearancePane(SettingsStore &settings, const AppearanceModel &appearance,
                               std::function<void()> applyAppearance, QWidget *parent)
    : QScrollArea(parent), m_settings(settings), m_appearance(appearance),
      m_applyAppearance(std::move(applyAppearance))
{
    using namespace AppearanceSettings;
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 4, 6, 4);
    column->setSpacing(14);

    // The look. Both writes are followed by applying, also when the value is unchanged.
    m_appearancePicker = picker(appearanceModes);
    connect(m_appearancePicker, &QComboBox::activated, this, [this](int index) {
        m_settings.setAppearance(appearanceModes.at(static_cast<std::size_t>(index)));
        if (m_applyAppearance) {
            m_applyAppearance();
        }
    });
    m_appearanceRow = new ControlRow("Appearance", m_appearancePicker);
    // The picker gets one function to read the theme and one to write it, and starts with dark or
    // light previews as prefersDark says.
    m_themePicker = new ThemePicker({[this] { return m_settings.themeID(); },
                                     [this](const std::string &id) {
                                         m_settings.setThemeID(id);
                                         if (m_applyAppearance) {
                                             m_applyAppearance();
                                         }
                                     }},
                                    prefersDark());
    column->addWidget(group({m_appearanceRow, m_themePicker}));

    // The faces.
    std::vector<QWidget *> faces;
    // One row for each role, in the order of roles. The same pointers go to the card for layout
    // and to m_fontRows for callers of fontRows.
    for (const TypeRole role : roles) {
        auto *row = new FontRow(role, m_settings);
        m_fontRows.push_back(row);
        faces.push_back(row);
    }
    column->addWidget(group(faces));

    // The page.
    m_measureRow = new MeasureRow(m_settings);
    m_sizeRow = new SizeRow(m_settings);
    m_leadingPicker = picker(leadings);
    writesField(m_leadingPicker, m_settings, leadings, &Typeset::leading);
    m_leadingRow = new ControlRow("Leading", m_leadingPicker);
    m_flowPicker = picker(flows);
    writesField(m_flowPicker, m_settings, flows, &Typeset::flow);
    m_flowRow = new ControlRow("Flow", m_flowPicker);
    column->addWidget(group({m_measureRow, m_sizeRow, m_leadingRow, m_flowRow}));

    column->addWidget(footer());
    column->addStretch();
    setWidget(content);

    for (const auto changed : {&SettingsStore::appearanceChanged, &SettingsStore::themeIDChanged,
                               &SettingsStore::typesetChanged}) {
        connect(&m_settings, changed, this, &AppearancePane::refresh);
    }
    // The desktop's colour scheme decides the previews while the appearance follows it.
    connect(&m_appearance, &AppearanceModel::paletteChanged, this, &AppearancePane::refresh);
    refresh();
}

// Combines the stored appearance with the desktop's scheme anew at each call, so the answer
// follows a change of either.
bool AppearancePane::prefersDark() const
{
    return AppearanceSettings::prefersDark(m_settings.appearance(), m_appearance.systemIsDark());
}

// Stacks the rows on a card with a divider between neighbours: three rows get two dividers, a
// single row gets none. The layout makes the card the parent of the rows.
QWidget *AppearancePane::group(const std::vector<QWidget *> &rows)
{
    auto *card = new Card;
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 4, 12, 4);
    layout->setSpacing(0);
    bool first = true;
    for (QWidget *row : rows) {
        if (!first) {
            layout->addWidget(new Divider(Qt::Horizontal));
        }
        first = false;
        layout->addWidget(row);
    }
    return card;
}

// Also creates m_reset, so the footer has to be built before the first refresh.
QWidget *AppearancePane::footer()
{
    auto *holder = new QWidget;
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(0);
    layout->addWidget(
        new CaptionText(AppearanceSettings::zoomNote(), CaptionText::Tone::secondary, 10), 1);
    layout->addSpacing(8);
    m_reset = new QPushButton("Reset");
    connect(m_reset, &QPushButton::clicked, this,
            [this] { AppearanceSettings::reset(m_settings); });
    layout->addWidget(m_reset, 0, Qt::AlignVCenter);
    return holder;
}

// Sets the controls from the stored values, whichever of them changed. The font, measure and size
// rows are left out; they were given the settings when they were created.
void AppearancePane::refresh()
{
    using namespace AppearanceSettings;
    const AppearanceMode mode = m_settings.appearance();
    const Typeset &typeset = m_settings.typeset();
    m_appearanceRow->setValue(title(mode));
    m_appearancePicker->setCurrentIndex(indexOf(appearanceModes, mode));
    m_themePicker->setPrefersDark(prefersDark());
    m_themePicker->refresh();
    m_leadingRow->setValue(title(typeset.leading));
    m_leadingPicker->setCurrentIndex(indexOf(leadings, typeset.leading));
    m_flowRow->setValue(title(typeset.flow));
    m_flowPicker->setCurrentIndex(indexOf(flows, typeset.flow));
    // Only the typeset decides whether the button can be pressed; appearance and theme do not
    // count.
    m_reset->setEnabled(canReset(typeset));
}

} // namespace morvane
