#pragma once

// A symbol followed by a line of text, both in the label's colour (a branch name with its
// branch mark). A long sentence may wrap, the symbol then standing by its first line.

#include <QWidget>

#include "ui/sessions/SessionLabel.hpp"

namespace morvane {

class SymbolLabel : public QWidget {
    Q_OBJECT

public:
    SymbolLabel(const QString &symbol, const QString &text, SessionLabel::Style style, double zoom,
                QWidget *parent = nullptr);

    void setSymbol(const QString &symbol, PaletteRole role);
    // Lets the text wrap onto as many lines as it needs.
    void setWrapping();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    PaletteRole m_role;
    double m_zoom;
    double m_symbolSize;
    SessionLabel *m_text = nullptr;
    bool m_wraps = false;
};

} // namespace morvane
