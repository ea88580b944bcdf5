/*
 * Builds the widgets once and afterwards only re-reads their values. For a row whose look depends
 * on the settings, a closure in m_refreshers copies the stored state into the widget. Input runs
 * the other way: a control's signal writes to the store, and the store's change signals call
 * refresh(), which runs the closures again. Closures and slots refer to rows inside m_sections, so
 * that vector must not be altered or reallocated after construction.
 */
#include "ui/settings/SettingsForm.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/settings/CaptionText.hpp"
#include "ui/shared/GlassSwitch.hpp"
#include "ui/shared/PanelBackground.hpp"

namespace morvane {
namespace {

// Puts the text at the left and the control at the right, with the stretch taking the spare width
// between them. The control becomes a child of the returned holder through the layout, so deleting
// the holder deletes both.
QWidget *labelled(const QString &text, QWidget *control)
{
    auto *holder = new QWidget;
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(control);
    layout->addWidget(label);
    layout->addStretch();
    layout->addWidget(control);
    control->setAccessibleName(text);
    return holder;
}

} // namespace

// `sections` has been moved from when the body runs, so the loops must go over m_sections.
// `controls` is used only while the rows are built and is not kept.
SettingsForm::SettingsForm(SettingsStore &settings, std::vector<SettingsSection> sections,
                           const ControlFactory &controls, QWidget *parent)
    : QScrollArea(parent), m_settings(settings), m_sections(std::move(sections))
{
    setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so rows stretch with the pane. With the horizontal
    // bar off, anything that cannot shrink to that width would be cut.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 6, 0);
    column->setSpacing(6);
    for (const auto &section : m_sections) {
        if (!section.header.isEmpty()) {
            auto *header = new CaptionText(section.header, CaptionText::Tone::secondary, 12);
            column->addSpacing(6);
            column->addWidget(header);
        }
        auto *panel = new PanelBackground(true);
        auto *rows = new QVBoxLayout(panel);
        rows->setContentsMargins(12, 9, 12, 9);
        rows->setSpacing(9);
        for (const auto &row : section.rows) {
            QWidget *widget = rowWidget(row, controls);
            rows->addWidget(widget);
            // Rows without a condition stay visible for good and need no refresher. The captured
            // `row` refers to the element in m_sections; a loop variable taken by value would
            // leave the closure dangling.
            if (row.shown) {
                m_refreshers.push_back([this, widget, &row] {
                    widget->setVisible(SettingsPanes::isShown(row, m_settings));
                });
            }
        }
        column->addWidget(panel);
        if (!section.footer.isEmpty()) {
            column->addWidget(new CaptionText(section.footer));
        }
    }
    column->addStretch();
    // Set only after the column layout is in place, since QScrollArea needs the layout to exist by
    // then. The scroll area owns the content from here on.
    setWidget(content);

    // Listens to each setting, not just those with a row here, because a row's visibility or text
    // may depend on a setting shown elsewhere. The connections end with the form, so a discarded
    // pane is no longer called.
    Settings::forEach([this](const auto &setting) {
        connect(&m_settings, setting.changed, this, &SettingsForm::refresh);
    });
    // The first fill: until this call, switches, pickers and steppers do not show their stored
    // values.
    refresh();
}

// Creates the widget for a row and, where its value can change, adds the refresher that keeps it
// current. The result has no parent yet; the panel's layout adopts it.
QWidget *SettingsForm::rowWidget(const SettingsRow &row, const ControlFactory &controls)
{
    using Kind = SettingsRow::Kind;
    switch (row.kind) {
    case Kind::toggle: {
        auto *toggle = new GlassSwitch(row.text);
        // `clicked` reports a press, whereas `toggled` would also fire when code changes the
        // state, and a refresh could then turn into a write.
        connect(toggle, &QAbstractButton::clicked, this,
                [this, &row](bool on) { SettingsPanes::writeToggle(row, m_settings, on); });
        m_refreshers.push_back(
            [this, toggle, &row] { toggle->setOn(SettingsPanes::toggleValue(row, m_settings)); });
        return toggle;
    }
    case Kind::picker: {
        auto *picker = new QComboBox;
        picker->setFixedWidth(row.pickerWidth);
        // Options are added in row order, so the box's index is also the option's index that
        // writePicker() takes and pickerSelection() returns.
        for (const auto &option : row.options) {
            picker->addItem(option.title);
        }
        // Only a choice of the user writes; showing the pane never does.
        connect(picker, &QComboBox::activated, this, [this, &row](int index) {
            SettingsPanes::writePicker(row, m_settings, static_cast<std::size_t>(index));
        });
        // When no option matches the stored value, index -1 leaves the box blank rather than
        // naming a choice that was not made.
        m_refreshers.push_back([this, picker, &row] {
            const auto selection = SettingsPanes::pickerSelection(row, m_settings);
            picker->setCurrentIndex(selection ? static_cast<int>(*selection) : -1);
        });
        return labelled(row.text, picker);
    }
    case Kind::stepper: {
        auto *holder = new QWidget;
        auto *layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *label = new QLabel;
        label->setTextFormat(Qt::PlainText);
        auto *down = new QToolButton;
        down->setText("−");
        down->setAccessibleName("Decrement");
        auto *up = new QToolButton;
        up->setText("+");
        up->setAccessibleName("Increment");
        layout->addWidget(label);
        layout->addStretch();
        layout->addWidget(down);
        layout->addWidget(up);
        // Reads the store at each click instead of keeping a copy, so a change made elsewhere is
        // counted. With 10 stored and a step of 5, minus asks for 5 and plus for 15. A stepper row
        // must have `number` set, as it is dereferenced here and in the refresher.
        const auto step = [this, &row](std::int64_t by) {
            SettingsPanes::writeStepper(row, m_settings, m_settings.value(*row.number) + by);
        };
        connect(down, &QToolButton::clicked, this, [step, &row] { step(-row.step); });
        connect(up, &QToolButton::clicked, this, [step, &row] { step(row.step); });
        m_refreshers.push_back([this, label, down, up, &row] {
            const std::int64_t value = m_settings.value(*row.number);
            label->setText(SettingsPanes::stepperLabel(row, m_settings));
            // At a limit only the button leading past it goes grey: with limits 1 and 10 and a
            // value of 10, plus is off and minus stays on.
            down->setEnabled(value > row.minimum);
            up->setEnabled(value < row.maximum);
        });
        return holder;
    }
    case Kind::note:
    case Kind::warning: {
        auto *caption = new CaptionText(SettingsPanes::text(row, m_settings),
                                        row.kind == Kind::warning ? CaptionText::Tone::warning
                                                                  : CaptionText::Tone::secondary);
        // Other captions keep the text computed when they were created.
        if (row.dynamicText) {
            m_refreshers.push_back(
                [this, caption, &row] { caption->setText(SettingsPanes::text(row, m_settings)); });
        }
        return caption;
    }
    case Kind::control: {
        QWidget *control = controls(row);
        // The folder field is the one control labelled here. Others deal with their text
        // themselves, such as the clear button, which carries it as its title; a label would show
        // it twice.
        if (!row.text.isEmpty() && row.control == SettingsControl::claudeFolder) {
            return labelled(row.text, control);
        }
        return control;
    }
    }
    return new QWidget;
}

// Runs all refreshers whichever setting changed. A refresher must therefore not write a setting,
// or it could lead straight back here.
void SettingsForm::refresh()
{
    for (const auto &refresher : m_refreshers) {
        refresher();
    }
}

} // namespace morvane
