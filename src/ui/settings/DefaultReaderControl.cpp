/*
 * Shows what the reader object reports about the default program and lets the button claim that
 * role. Clicks go straight to the reader, and its changed() signal brings the result back through
 * refresh().
 */
#include "ui/settings/DefaultReaderControl.hpp"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/settings/DefaultReader.hpp"
#include "ui/settings/CaptionText.hpp"

namespace morvane {

DefaultReaderControl::DefaultReaderControl(DefaultReader *reader, QWidget *parent)
    : QWidget(parent), m_reader(reader),
      m_status(new CaptionText({}, CaptionText::Tone::primary, 13)),
      m_button(new QPushButton("Make Morvane the default")),
      m_failure(new CaptionText({}, CaptionText::Tone::warning))
{
    // The control takes ownership of the reader passed in.
    reader->setParent(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(m_status, 1);
    row->addWidget(m_button);
    column->addLayout(row);
    column->addWidget(new CaptionText(
        "Opening a file in Morvane never needs this. It decides only which app the file "
        "manager opens a `.md` in, and nothing but this button ever changes it."));
    column->addWidget(m_failure);
    connect(m_button, &QPushButton::clicked, reader, &DefaultReader::claim);
    connect(reader, &DefaultReader::changed, this, &DefaultReaderControl::refresh);
    refresh();
}

void DefaultReaderControl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Read again on each show, since the default can be changed outside the application while this
    // is hidden.
    m_reader->read();
}

void DefaultReaderControl::refresh()
{
    m_status->setText(m_reader->status());
    // Disabled while a request is pending, so a second click cannot start another claim.
    m_button->setEnabled(!m_reader->isDefault() && !m_reader->isAsking());
    m_failure->setVisible(m_reader->failure().has_value());
    // Without a failure the text is just the sign, but the caption is hidden then.
    m_failure->setText("⚠ " + m_reader->failure().value_or(QString()));
}

} // namespace morvane
