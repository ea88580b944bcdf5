/*
 * Wraps one content widget in a resizable scroll area, with a vertical layout that ends in a
 * stretch. Both add overloads insert just before that stretch, so sections stack from the top in
 * call order and spare height collects below them. The empty line takes the same path, or is
 * handed out without a parent.
 */
#include "ui/sessions/PaneColumn.hpp"

#include <QVBoxLayout>

#include "ui/sessions/SessionLabel.hpp"

namespace morvane {

PaneColumn::PaneColumn(double spacing, double zoom, QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    const SessionsLook look(this, zoom);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(look.px(18), look.px(16), look.px(18), look.px(16));
    m_column->setSpacing(look.px(spacing));
    m_column->addStretch(1);
    setWidget(content);
}

void PaneColumn::add(QWidget *section)
{
    // The count includes the closing stretch: with two sections it is 3, and the new one goes in
    // at index 2.
    m_column->insertWidget(m_column->count() - 1, section);
}

void PaneColumn::add(QLayout *section)
{
    m_column->insertLayout(m_column->count() - 1, section);
}

void PaneColumn::addEmptyText(const QString &text, double zoom)
{
    add(emptyLine(text, zoom));
}

SessionLabel *PaneColumn::emptyLine(const QString &text, double zoom)
{
    auto *label =
        new SessionLabel(text, {12, FontWeight::regular, &MorvanePalette::textTertiary}, zoom);
    label->setContentsMargins(0, SessionsLook(nullptr, zoom).px(4), 0, 0);
    return label;
}

} // namespace morvane
