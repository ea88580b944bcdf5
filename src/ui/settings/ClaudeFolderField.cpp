/*
 * The typed folder name and the picked folder both go to the model, and the widgets are then
 * filled again from what the model reports. Typing and the chooser hand their input over and stop
 * there; the model's changed() signal leads to refresh(), which copies name, status and refusal
 * back into the row. A change of palette or typography takes the same route, because the width of
 * the name field depends on the font. The name sits in a box that paints its own focus ring, kept
 * in step by an event filter on the line edit.
 */
#include "ui/settings/ClaudeFolderField.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/settings/ClaudeFolderFieldModel.hpp"
#include "platform/settings/TypographyFonts.hpp"
#include "platform/shared/QtText.hpp"
#include "ui/settings/CaptionText.hpp"
#include "ui/settings/PlainLabel.hpp"
#include "ui/settings/SettingsContext.hpp"
#include "ui/settings/StatusSymbol.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {
namespace {

using Model = ClaudeFolderFieldModel;

// The switch has no default, so a compiler can warn when the model gains a tone that is not mapped
// here. The return after it covers a value outside the enumerators and falls back to the quiet
// secondary tone.
CaptionText::Tone captionTone(Model::Tone tone)
{
    switch (tone) {
    case Model::Tone::orange:
        return CaptionText::Tone::warning;
    case Model::Tone::secondary:
        return CaptionText::Tone::secondary;
    case Model::Tone::green:
        return CaptionText::Tone::positive;
    }
    return CaptionText::Tone::secondary;
}

// The rounded box behind the name: a faint fill, and an accent ring while the name is
// being edited.
class NameBox final : public QWidget {
public:
    // Adding the field to the layout makes this box its parent, so the box owns the line edit and
    // m_field stays valid as long as the box paints.
    explicit NameBox(QLineEdit *field)
        : m_field(field), m_environment(new EnvironmentFollower(this))
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(5, 3, 5, 3);
        layout->addWidget(field);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &palette = m_environment->environment().palette();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = color(palette.textPrimary);
        fill.setAlphaF(0.06);
        painter.fillPath(roundedRect(QRectF(rect()), 4), fill);
        // Focus is read while painting and not stored, so the box has to be repainted when the
        // line edit gains or loses it; the eventFilter() of the row does that.
        const bool editing = m_field->hasFocus();
        QColor stroke = editing ? color(palette.accent) : color(palette.textPrimary);
        if (!editing) {
            stroke.setAlphaF(0.18);
        }
        const double width = editing ? 2 : 1;
        painter.setPen(QPen(stroke, width));
        painter.setBrush(Qt::NoBrush);
        // A pen draws half its width on either side of the path, so the path is inset by that
        // half. With the 2 wide editing ring the rectangle shrinks by 1 on each side, with the 1
        // wide outline by 0.5, and the stroke ends at the widget's edge instead of being clipped.
        painter.drawPath(
            roundedRect(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2), 4));
    }

private:
    QLineEdit *m_field;
    EnvironmentFollower *m_environment;
};

} // namespace

// m_nameBox is built from m_name, so m_name has to stay declared before it in the class: members
// are initialised in declaration order, whatever the order written here.
ClaudeFolderField::ClaudeFolderField(ClaudeFolderFieldModel *model, Chooser choose, QWidget *parent)
    : QWidget(parent), m_model(model), m_choose(std::move(choose)), m_name(new QLineEdit),
      m_nameBox(new NameBox(m_name)), m_symbol(new StatusSymbol), m_status(new CaptionText),
      m_refusal(new CaptionText({}, CaptionText::Tone::warning)),
      m_environment(new EnvironmentFollower(this))
{
    // The field takes ownership of the model, which is deleted together with it.
    m_model->setParent(this);
    m_name->setFrame(false);
    m_name->setAccessibleName(QStringLiteral("Claude Code folder"));
    m_name->setText(m_model->text());
    m_name->installEventFilter(this);
    // The line edit would otherwise paint its own base colour over the faint fill of the box
    // around it.
    QPalette transparent = m_name->palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    m_name->setPalette(transparent);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    // "~/" and "/projects" around the name, in the monospaced face.
    const PlainLabel::Style fixedStyle{12, FontWeight::regular, &MorvanePalette::textSecondary,
                                       true};
    auto *path = new QHBoxLayout;
    path->setSpacing(0);
    path->setContentsMargins(0, 2, 0, 2);
    path->addWidget(new PlainLabel(QStringLiteral("~/"), fixedStyle));
    path->addWidget(m_nameBox);
    path->addWidget(new PlainLabel(QStringLiteral("/projects"), fixedStyle));
    row->addLayout(path);
    auto *chooseButton = new QPushButton(QStringLiteral("Choose\u2026"));
    row->addWidget(chooseButton);
    row->addStretch(1);
    column->addLayout(row);
    auto *status = new QHBoxLayout;
    status->setSpacing(5);
    // Aligned to the top so that the symbol stays beside the first line when the status text
    // wraps.
    status->addWidget(m_symbol, 0, Qt::AlignTop);
    status->addWidget(m_status, 1);
    column->addLayout(status);
    column->addWidget(m_refusal);

    // textEdited reports user edits and not setText(), so refresh() can write to the field without
    // sending the text back to the model. QLineEdit emits it before textChanged, which means the
    // model has been handed the new text by the time refresh() compares the two.
    connect(m_name, &QLineEdit::textEdited, m_model, &ClaudeFolderFieldModel::setText);
    // The width follows the text as it is typed.
    connect(m_name, &QLineEdit::textChanged, this, &ClaudeFolderField::refresh);
    connect(chooseButton, &QPushButton::clicked, this, &ClaudeFolderField::choose);
    connect(m_model, &ClaudeFolderFieldModel::changed, this, &ClaudeFolderField::refresh);
    connect(m_environment, &EnvironmentFollower::changed, this, &ClaudeFolderField::refresh);
    refresh();
}

// The result has no parent yet, so the caller has to place it in a layout or give it one.
ClaudeFolderField *ClaudeFolderField::forContext(SettingsContext &context)
{
    auto *model =
        new ClaudeFolderFieldModel(context.settings, context.homeFolder, context.claudeConfigDir,
                                   context.actions.applyTranscriptWatcherSetting);
    return new ClaudeFolderField(model, context.dialogs.chooseClaudeFolder);
}

void ClaudeFolderField::refresh()
{
    // The field shows exactly what is stored; a change made elsewhere reaches it too.
    if (m_name->text() != m_model->text()) {
        // This emits textChanged and so runs refresh() again inside this call. The inner run finds
        // both texts equal and does not set them again, which ends the recursion.
        m_name->setText(m_model->text());
    }
    const QFont font =
        TypographyFonts::uiMono(m_environment->environment().typography(), 12, FontWeight::regular);
    m_name->setFont(font);
    // Its natural width, never less than 90 points, so the row does not stretch.
    const int natural = QFontMetrics(font).horizontalAdvance(m_name->text()) + 6;
    // A text measuring 60 gives 66 and is raised to 90; one measuring 120 gives 126 and is used as
    // it is.
    m_name->setFixedWidth(std::max(90, natural));
    const auto status = m_model->status();
    const auto tone = captionTone(status.tone);
    // The tone is captured instead of a finished colour, so the colour follows whichever palette
    // is passed in.
    m_symbol->setSymbol(status.symbol, [tone](const MorvanePalette &palette) {
        return CaptionText::toneColor(tone, palette);
    });
    m_status->setTone(tone);
    m_status->setText(status.text);
    m_refusal->setText(m_model->refusal());
    m_refusal->setVisible(!m_model->refusal().isEmpty());
}

void ClaudeFolderField::choose()
{
    // Without a chooser the button does nothing.
    if (!m_choose) {
        return;
    }
    const auto picked = m_choose(this, toQString(m_model->home().string()));
    if (!picked) {
        return; // cancelled: nothing changes
    }
    m_model->choose(fromQString(*picked));
}

bool ClaudeFolderField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_name &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // update() merely schedules a paint, and the event itself goes on to the line edit because
        // the base filter does not consume it.
        m_nameBox->update();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace morvane
