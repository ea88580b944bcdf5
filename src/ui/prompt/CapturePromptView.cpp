/*
 * Builds the card's widgets once and afterwards refills and restyles them; only the chips are
 * deleted and made anew. Content enters through setContent, which stores it, hides the rows that
 * have nothing to say and ends in applyLook, while a countdown step takes the shorter path through
 * setRemaining. A change of environment runs applyLook alone, so fonts and colours change and the
 * stored content stays. Clicks leave through two callbacks, either of which may be unset.
 */
#include "ui/prompt/CapturePromptView.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "platform/settings/TypographyFonts.hpp"
#include "ui/prompt/PromptButton.hpp"
#include "ui/prompt/PromptNoteRow.hpp"
#include "ui/prompt/WrappedText.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shared/MetaChip.hpp"
#include "ui/shared/PixelGlyph.hpp"

namespace morvane {

// The share of the lifetime left, as a bar along the card's bottom edge; cut by the card's
// rounded corners like everything else on it.
class CapturePromptView::LifetimeBar final : public QWidget {
public:
    explicit LifetimeBar(CapturePromptView *card) : QWidget(card), m_card(card)
    {
        setFixedHeight(2);
        // Presses on the bar reach the card beneath as if the bar were not there.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setRemaining(double remaining)
    {
        // An unchanged fraction costs no repaint.
        if (remaining != m_remaining) {
            m_remaining = remaining;
            update();
        }
    }
    double remaining() const { return m_remaining; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &palette = m_card->m_environment->environment().palette();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The clip is the whole card's outline moved into the bar's own coordinates. For a bar at
        // y = 198 on a card 200 high, the outline runs from y = -198 to y = 2, so its bottom
        // corners round the ends of the bar. The radius has to stay equal to
        // CapturePromptPanel::cornerRadius.
        painter.setClipPath(roundedRect(QRectF(m_card->rect()).translated(-pos()), 10));
        painter.fillRect(rect(), color(palette.surfaceRaised));
        QColor fill = color(palette.accent);
        fill.setAlphaF(fill.alphaF() * 0.5);
        const double filled = width() * m_remaining;
        // The filled part keeps to the side where reading starts: at 300 wide with 0.25 left it
        // covers 75, from x = 0, or from x = 225 when the layout runs right to left.
        const double left = layoutDirection() == Qt::RightToLeft ? width() - filled : 0;
        painter.fillRect(QRectF(left, 0, filled, height()), fill);
    }

private:
    CapturePromptView *m_card;
    double m_remaining = 1;
};

namespace {

QLabel *plainLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Keeps Qt from taking markup in the string for rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    return label;
}

// Sets two roles because it serves two kinds of widget: labels draw their text with WindowText,
// while the divider fills its background with Window.
void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

} // namespace

CapturePromptView::CapturePromptView(QWidget *parent)
    : PanelBackground(false, parent), m_environment(new EnvironmentFollower(this)),
      m_glyph(new PixelGlyph(PixelGlyph::terminalPrompt(), QColor(), this)),
      m_question(plainLabel(this)), m_skipped(plainLabel(this)), m_divider(new QWidget(this)),
      m_title(new WrappedText(2, this)), m_preview(new WrappedText(1, this)),
      m_chipRow(new QHBoxLayout),
      m_note(new PromptNoteRow(QString::fromUtf8(CapturePromptContent::completionSymbol), this)),
      m_warning(new PromptNoteRow(QString::fromUtf8(CapturePromptContent::warningSymbol), this)),
      m_dismiss(new PromptButton(QString::fromUtf8(CapturePromptContent::dismissTitle),
                                 std::nullopt, this)),
      m_keep(new PromptButton(QString::fromUtf8(CapturePromptContent::keepTitle), QString(), this)),
      m_bar(new LifetimeBar(this))
{
    setFocusPolicy(Qt::NoFocus);
    m_glyph->setFixedSize(12, 12);
    m_question->setText(QString::fromUtf8(CapturePromptContent::question));
    m_skipped->setToolTip(QString::fromUtf8(CapturePromptContent::skippedToolTip));
    m_divider->setFixedHeight(1);
    m_divider->setAutoFillBackground(true);
    m_note->setText(QString::fromUtf8(CapturePromptContent::completionNote));

    auto *header = new QHBoxLayout;
    header->setContentsMargins(14, 10, 14, 10);
    header->setSpacing(7);
    header->addWidget(m_glyph);
    header->addWidget(m_question);
    // Takes up the free width, which pushes the skipped counter to the far end of the header.
    header->addSpacerItem(new QSpacerItem(6, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    header->addWidget(m_skipped);

    m_chipRow->setContentsMargins(0, 0, 0, 0);
    m_chipRow->setSpacing(9);

    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(0, 2, 0, 0);
    actions->setSpacing(8);
    actions->addWidget(m_dismiss);
    actions->addWidget(m_keep);
    // Absorbs the spare width, so the two buttons stay together at the leading edge.
    actions->addStretch(1);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(14, 11, 14, 12);
    body->setSpacing(8);
    body->addWidget(m_title);
    body->addWidget(m_preview);
    body->addLayout(m_chipRow);
    body->addWidget(m_note);
    body->addWidget(m_warning);
    body->addLayout(actions);

    auto *card = new QVBoxLayout(this);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(0);
    card->addLayout(header);
    card->addWidget(m_divider);
    card->addLayout(body);
    card->addWidget(m_bar);

    // The callback is looked up at the moment of the click, so the owner can set it after
    // construction, as CapturePromptHost does.
    connect(m_keep, &QAbstractButton::clicked, this, [this] {
        if (onKeep) {
            onKeep();
        }
    });
    connect(m_dismiss, &QAbstractButton::clicked, this, [this] {
        if (onDismiss) {
            onDismiss();
        }
    });
    connect(m_environment, &EnvironmentFollower::changed, this, &CapturePromptView::applyLook);
    // Sends the default content down the usual path, so visibility, chip row, fonts and colours
    // are all set before the first real offer arrives.
    setContent(m_content);
}

// Defined here because turning the pointer into a QWidget needs the full LifetimeBar type, which
// the header only declares.
QWidget *CapturePromptView::lifetimeBar() const
{
    return m_bar;
}

void CapturePromptView::setContent(const CapturePromptContent &content)
{
    // Compared before m_content is overwritten, since afterwards the two lists would be equal. The
    // constructor passes m_content itself, so the check for an empty row is what makes that first
    // call build it.
    const bool chipsChanged = content.chips != m_content.chips || m_chips.empty();
    m_content = content;
    m_skipped->setVisible(content.skipped.has_value());
    // A missing value also empties the label, so no text of an earlier offer stays behind in the
    // hidden widget.
    m_skipped->setText(content.skipped.value_or(QString()));
    m_title->setText(content.title);
    m_preview->setText(content.preview);
    m_preview->setVisible(!content.preview.isEmpty());
    m_note->setVisible(content.showsCompletionNote);
    m_warning->setVisible(content.warning.has_value());
    m_warning->setText(content.warning.value_or(QString()));
    m_keep->setHint(content.keepHint);
    setRemaining(content.remaining);
    if (chipsChanged) {
        rebuildChips();
    }
    applyLook();
}

void CapturePromptView::setRemaining(std::optional<double> remaining)
{
    // The stored content is kept in step because CapturePromptHost compares its remaining value
    // with the controller's to choose between this call and a full refresh.
    m_content.remaining = remaining;
    m_bar->setVisible(remaining.has_value());
    m_bar->setRemaining(remaining.value_or(0));
}

void CapturePromptView::rebuildChips()
{
    // Deleting a layout item does not delete the widget it holds, so the chips are deleted in a
    // loop of their own.
    for (MetaChip *chip : m_chips) {
        delete chip;
    }
    m_chips.clear();
    // Clears the stretch added by the previous build, which would otherwise stand in front of the
    // new chips and pile up with each rebuild.
    while (m_chipRow->count() > 0) {
        delete m_chipRow->takeAt(0);
    }
    for (const auto &chip : m_content.chips) {
        auto *widget = new MetaChip(chip.symbol, nullptr, chip.text, std::nullopt, this);
        m_chipRow->addWidget(widget);
        m_chips.push_back(widget);
    }
    m_chipRow->addStretch(1);
}

// Reads palette and typography afresh on each call and keeps no copy of them here, so it can be
// run again at any time after construction.
void CapturePromptView::applyLook()
{
    const auto &environment = m_environment->environment();
    const auto &palette = environment.palette();
    const auto &typography = environment.typography();
    const auto ui = [&](double points, FontWeight weight) {
        return TypographyFonts::ui(typography, points, weight);
    };
    m_glyph->setColor(color(palette.accent));
    m_question->setFont(ui(11.5, FontWeight::semibold));
    setTextColor(m_question, color(palette.textPrimary));
    m_skipped->setFont(ui(10, FontWeight::regular));
    setTextColor(m_skipped, color(palette.textTertiary));
    setTextColor(m_divider, color(palette.border));
    m_title->setLook(ui(12.5, FontWeight::medium), color(palette.textPrimary));
    m_preview->setLook(ui(11, FontWeight::regular), color(palette.textTertiary));
    m_note->setLook(ui(9, FontWeight::medium), ui(10.5, FontWeight::regular),
                    color(palette.command));
    m_warning->setLook(ui(9, FontWeight::medium), ui(10.5, FontWeight::regular),
                       color(palette.negative));
    // Dismiss is made without a hint, so its hint font is left at the default.
    m_dismiss->setLook({ui(11, FontWeight::medium),
                        {},
                        color(palette.textSecondary),
                        color(palette.surfaceRaised)});
    m_keep->setLook({ui(11, FontWeight::semibold), ui(10, FontWeight::regular),
                     color(palette.accent), color(palette.accentSoft)});
    // The bar takes its colours from the palette while painting, so a repaint is enough.
    m_bar->update();
}

} // namespace morvane
