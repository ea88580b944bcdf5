#pragma once

// A note of the capture prompt: a small symbol and a text that wraps over as many lines
// as it needs, both in one colour, the symbol level with the first line.

#include <QColor>
#include <QFont>
#include <QWidget>

namespace morvane {

class WrappedText;

class PromptNoteRow : public QWidget {
    Q_OBJECT

public:
    explicit PromptNoteRow(const QString &symbol, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    void setLook(const QFont &symbolFont, const QFont &textFont, const QColor &color);
    QColor color() const { return m_color; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    double symbolSize() const;
    void placeText();

    QString m_symbol;
    QColor m_color;
    QFont m_symbolFont;
    QFont m_textFont;
    WrappedText *m_text;
};

} // namespace morvane
