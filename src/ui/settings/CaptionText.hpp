#pragma once

// A caption of the settings window: plain text that wraps, in which spans between backticks
// are set as code. Built with text cursors, never parsed as markup.

#include <QColor>
#include <QTextDocument>
#include <QWidget>

#include "core/settings/MorvanePalette.hpp"
#include "core/settings/Typography.hpp"

namespace morvane {

class EnvironmentFollower;

class CaptionText : public QWidget {
    Q_OBJECT

public:
    enum class Tone { secondary, tertiary, primary, warning, positive };
    static QColor toneColor(Tone tone, const MorvanePalette &palette);

    explicit CaptionText(QString text = {}, Tone tone = Tone::secondary, double points = 11,
                         QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    void setTone(Tone tone);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();

    QString m_text;
    Tone m_tone;
    double m_points;
    EnvironmentFollower *m_environment;
    mutable QTextDocument m_document;
    // What the document was built with, so that a move into another tree is noticed.
    MorvanePalette m_builtPalette;
    Typography m_builtTypography;
};

} // namespace morvane
