#pragma once

// A one-line metadata chip: an optional leading icon (any widget) or system symbol, then
// the text, 4 apart, all in the tint (tertiary text colour when none). No ground or border;
// a long text is cut at its tail.

#include <optional>

#include <QColor>
#include <QWidget>

namespace morvane {

class EnvironmentFollower;

class MetaChip : public QWidget {
    Q_OBJECT

public:
    // `icon`, when given, is shown instead of the symbol and becomes the chip's child.
    MetaChip(std::optional<QString> symbol, QWidget *icon, const QString &text,
             std::optional<QColor> tint, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QString shownText() const;
    QColor chipColor() const;
    bool showsSymbol() const { return m_icon == nullptr && m_symbol.has_value(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QFont textFont() const;
    double leadingWidth() const;
    void placeIcon();

    std::optional<QString> m_symbol;
    QWidget *m_icon;
    QString m_text;
    std::optional<QColor> m_tint;
    EnvironmentFollower *m_environment;
};

} // namespace morvane
