#pragma once

// The scrolling column every session tab lays its sections in: padded 18 points at the
// sides and 16 above and below, scroll bar shown when the content is taller.

#include <QScrollArea>

class QVBoxLayout;

namespace morvane {

class SessionLabel;

class PaneColumn : public QScrollArea {
    Q_OBJECT
public:
    PaneColumn(double spacing, double zoom, QWidget *parent = nullptr);

    // Sections are added in order; the column ends with a stretch.
    void add(QWidget *section);
    void add(QLayout *section);
    // The one line a tab shows when the session has nothing for it.
    void addEmptyText(const QString &text, double zoom);
    // That line, for a tab that lays it out itself.
    static SessionLabel *emptyLine(const QString &text, double zoom);

private:
    QVBoxLayout *m_column;
};

} // namespace morvane
