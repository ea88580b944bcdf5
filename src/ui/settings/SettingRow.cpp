/*
 * Lays out a row with a label and an optional value line on the left and a control on the right.
 * The constructor makes everything but the control, which a subclass adds through setControl():
 * FontRow passes its sample, ControlRow a widget handed to it. restyle() sets fonts and colours at
 * construction and on each environment change.
 */
#include "ui/settings/SettingRow.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/settings/TypographyFonts.hpp"
#include "ui/shared/ElidedLabel.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {

SettingRow::SettingRow(const QString &label, QWidget *parent)
    : QWidget(parent), m_label(new ElidedLabel(label)), m_value(new ElidedLabel),
      m_layout(new QHBoxLayout(this)), m_environment(new EnvironmentFollower(this))
{
    setMinimumHeight(38);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    auto *lines = new QVBoxLayout;
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(1);
    lines->addWidget(m_label);
    lines->addWidget(m_value);
    m_value->hide();
    // The stretch of 1 gives the spare width to the text, which leaves the control at the right
    // end.
    m_layout->addLayout(lines, 1);
    // 12 between the parts, around a flexible space of at least 8.
    m_layout->addSpacing(12 + 8 + 12);
    connect(m_environment, &EnvironmentFollower::changed, this, &SettingRow::restyle);
    restyle();
}

QString SettingRow::label() const
{
    return m_label->text();
}

QString SettingRow::value() const
{
    return m_value->text();
}

void SettingRow::setValue(const QString &value)
{
    m_value->setText(value);
    m_value->setVisible(!value.isEmpty());
}

void SettingRow::setControl(QWidget *control)
{
    m_control = control;
    // Appended after the text and the spacing, so it lands at the right; a second call would add
    // another control beside the first.
    m_layout->addWidget(control, 0, Qt::AlignVCenter);
    // A control that already has a name for assistive tools keeps it; otherwise it takes the row's
    // label.
    if (control->accessibleName().isEmpty()) {
        control->setAccessibleName(m_label->text());
    }
}

void SettingRow::restyle()
{
    const auto &environment = m_environment->environment();
    m_label->setFont(TypographyFonts::ui(environment.typography(), 12, FontWeight::regular));
    m_value->setFont(TypographyFonts::ui(environment.typography(), 10, FontWeight::regular));
    for (auto [label, role] : {std::pair{m_label, &MorvanePalette::textPrimary},
                               std::pair{m_value, &MorvanePalette::textSecondary}}) {
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, color(environment.palette().*role));
        label->setPalette(colours);
    }
}

ControlRow::ControlRow(const QString &label, QWidget *control, QWidget *parent)
    : SettingRow(label, parent)
{
    setControl(control);
}

} // namespace morvane
