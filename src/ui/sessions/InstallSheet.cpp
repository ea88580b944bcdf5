/*
 * Builds a fixed frame of header, scrolling body and footer once, then lets the integration model
 * drive what they show. A phase change goes to rebuild, which empties the body and fills it with
 * the choices, a preview or a result. A state change refreshes the header chip and the Remove
 * button, and a change of coverage or wrapping refreshes the two notes. User input travels the
 * other way: the controls and buttons call the model, and the sheet follows its signals. The model
 * is held by reference, so it must outlive the sheet.
 */
#include "ui/sessions/InstallSheet.hpp"

#include <QButtonGroup>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/settings/ClaudeIntegrationSettingsPresenter.hpp"
#include "core/shared/HomeFolder.hpp"
#include "ui/sessions/Divider.hpp"
#include "ui/sessions/PaneHeader.hpp"
#include "ui/sessions/SessionLabel.hpp"
#include "ui/sessions/SymbolLabel.hpp"
#include "ui/shared/ConfirmDialog.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shared/SelectableLines.hpp"

namespace morvane {
namespace {

using Presenter = InstallSheetPresenter;

// The planned change as a box of lines, each coloured by its first character.
class DiffView : public QWidget {
public:
    explicit DiffView(const QString &diff, QWidget *parent = nullptr) : QWidget(parent)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(10, 10, 10, 10);
        std::vector<SelectableLines::Line> lines;
        for (const QString &line : Presenter::lines(diff)) {
            // The palette role is captured by value and resolved only when the line's colour is
            // asked for. The line thus takes its colour from the palette handed in then, not from
            // one fixed at construction.
            const PaletteRole role = Presenter::tint(line);
            lines.push_back(
                {line, [role](const MorvanePalette &palette) { return color(palette.*role); }});
        }
        // One selectable text, so that a selection runs across lines; a long line wraps
        // inside the box rather than widening the sheet.
        auto *text = new SelectableLines(
            std::move(lines),
            [this] { return SessionsLook(this, 1.0).systemMono(10.5, FontWeight::regular); }, 1);
        text->setObjectName(QStringLiteral("diff"));
        column->addWidget(text);
    }

protected:
    // The half-unit inset keeps the outline within the widget's edge. The text is a child widget,
    // so Qt paints it after this box and on top of it.
    void paintEvent(QPaintEvent *) override
    {
        const SessionsLook look(this, 1.0);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(look.color(&MorvanePalette::border), 1));
        painter.setBrush(look.color(&MorvanePalette::surfaceSunken));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
};

QPushButton *footerButton(const QString &title, const QString &name)
{
    auto *button = new QPushButton(title);
    button->setObjectName(name);
    // Return is the sheet's own: a focused button must not take it for the Back case.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The onClose callback must hold a function, since both the Close button and the primary button's
// close action call it without a check, and an empty std::function throws when called.
InstallSheet::InstallSheet(ClaudeIntegrationModel &model, std::function<void()> onClose,
                           QWidget *parent)
    : QWidget(parent), m_model(model), m_onClose(std::move(onClose))
{
    setAccessibleName(QStringLiteral("Claude Code integration"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(18, 13, 18, 13);
    header->setSpacing(9);
    header->addWidget(new SessionLabel(QStringLiteral("Claude Code integration"),
                                       {13, FontWeight::bold, &MorvanePalette::textPrimary}, 1.0));
    header->addStretch(1);
    m_chip = new SessionLabel({}, {10.5, FontWeight::regular, &MorvanePalette::textTertiary}, 1.0);
    header->addWidget(m_chip);
    column->addLayout(header);
    column->addWidget(new Divider(Qt::Horizontal));

    auto *scroll = new QScrollArea;
    // The body takes the width of the viewport, so wrapping labels break to fit. That matters
    // because the horizontal scroll bar is off and wider content could not be reached by it.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    m_body = new QWidget;
    m_body->setAutoFillBackground(false);
    // This first layout is only a placeholder: rebuild deletes it and installs a new one each time
    // it runs.
    new QVBoxLayout(m_body);
    scroll->setWidget(m_body);
    column->addWidget(scroll, 1);
    column->addWidget(new Divider(Qt::Horizontal));

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(18, 13, 18, 13);
    footer->setSpacing(9);
    m_remove = footerButton(QStringLiteral("Remove"), QStringLiteral("remove"));
    m_remove->setFlat(true);
    footer->addWidget(m_remove);
    footer->addStretch(1);
    auto *close = footerButton(QStringLiteral("Close"), QStringLiteral("close"));
    footer->addWidget(close);
    // The title is left empty here because it depends on the phase; rebuild sets it.
    m_primary = footerButton({}, QStringLiteral("primary"));
    footer->addWidget(m_primary);
    column->addLayout(footer);

    connect(m_remove, &QPushButton::clicked, this, &InstallSheet::remove);
    connect(close, &QPushButton::clicked, this, [this] { m_onClose(); });
    connect(m_primary, &QPushButton::clicked, this, &InstallSheet::runPrimary);
    connect(&m_model, &ClaudeIntegrationModel::phaseChanged, this, &InstallSheet::rebuild);
    connect(&m_model, &ClaudeIntegrationModel::stateChanged, this, &InstallSheet::updateChip);
    connect(&m_model, &ClaudeIntegrationModel::coverageChanged, this,
            &InstallSheet::updateChoiceNotes);
    connect(&m_model, &ClaudeIntegrationModel::wrapsStatusLineChanged, this,
            &InstallSheet::updateChoiceNotes);
    // Signals report only later changes, so both parts are filled once by hand. The widgets they
    // write to, m_chip, m_remove, m_body and m_primary, must all exist by this point.
    updateChip();
    rebuild();
}

// Derives the chip's text and tint and the visibility of Remove from the model's state alone. The
// phase plays no part, so moving between choices and preview does not call it.
void InstallSheet::updateChip()
{
    const auto chip = Presenter::statusChip(m_model.state());
    m_chip->setText(chip.text);
    m_chip->setRole(chip.tint);
    m_remove->setVisible(Presenter::showsRemove(m_model.state()));
    // Starting from the button's current palette changes only the text colour and keeps its other
    // roles. The colour is looked up again on each call.
    QPalette colours = m_remove->palette();
    colours.setColor(QPalette::ButtonText,
                     SessionsLook(this, 1.0).color(&MorvanePalette::negative));
    m_remove->setPalette(colours);
}

// Replaces the whole body for the current phase and sets the primary button's title to match.
// Anything kept only in a body widget is lost here, so the choices write to the model as soon as
// they are made.
void InstallSheet::rebuild()
{
    // The old content goes at once so a test (or Return) never meets two bodies.
    delete m_body->layout();
    // Deleting a layout does not delete the widgets it arranged, so they are collected here.
    // Direct children are enough, as each takes its descendants with it. Hiding acts at once,
    // while deleteLater waits for the event loop, so a widget whose signal led here is not
    // destroyed during its own call.
    for (QWidget *child : m_body->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->deleteLater();
    }
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(18);
    switch (Presenter::content(m_model.phase())) {
    case Presenter::Content::choices:
        fillChoices(column);
        break;
    case Presenter::Content::preview:
        fillPreview(column);
        break;
    case Presenter::Content::result:
        fillResult(column);
        break;
    }
    column->addStretch(1);
    m_primary->setText(Presenter::primary(m_model.phase()).title);
}

// Builds the explanation, the recording options and the list of touched paths. The controls start
// from the model's current values, so leaving this page and coming back shows what was chosen
// before.
void InstallSheet::fillChoices(QVBoxLayout *column)
{
    auto *explanation = new QVBoxLayout;
    explanation->setSpacing(9);
    auto *intro = new SessionLabel(
        QStringLiteral("Morvane watches your Claude Code sessions by adding hooks to your "
                       "settings. Everything stays on this machine \u2014 there is no service and "
                       "no network request."),
        {12.5, FontWeight::regular, &MorvanePalette::textSecondary}, 1.0, m_body);
    intro->setWrapping();
    explanation->addWidget(intro);
    m_wrapNote = new SymbolLabel(
        QStringLiteral("arrow.triangle.branch"),
        QStringLiteral("Your existing status line keeps running. Morvane wraps it and passes its "
                       "output through unchanged."),
        {11.5, FontWeight::regular, &MorvanePalette::textSecondary}, 1.0, m_body);
    m_wrapNote->setWrapping();
    explanation->addWidget(m_wrapNote);
    column->addLayout(explanation);

    auto *options = new QVBoxLayout;
    options->setSpacing(11);
    options->addWidget(new PaneHeader(QStringLiteral("What to record"), 1.0, m_body));
    // The group makes the radio buttons exclusive. Its parent is the body, which also owns the
    // buttons.
    auto *group = new QButtonGroup(m_body);
    const std::pair<ClaudeToolCoverage, QString> choices[] = {
        {ClaudeToolCoverage::curated, QStringLiteral("The tools that matter")},
        {ClaudeToolCoverage::everything, QStringLiteral("Every tool call")},
    };
    for (const auto &[coverage, title] : choices) {
        auto *radio = new QRadioButton(title, m_body);
        // The initial check is set before the connection below, so showing the page does not write
        // the value back to the model.
        radio->setChecked(m_model.coverage() == coverage);
        group->addButton(radio);
        connect(radio, &QRadioButton::toggled, this, [this, coverage](bool on) {
            // One switch makes two buttons emit toggled. Going from curated to everything sends
            // false from the first, which is ignored, and true from the second, which stores
            // everything.
            if (on) {
                m_model.setCoverage(coverage);
            }
        });
        options->addWidget(radio);
    }
    m_coverageNote =
        new SessionLabel({}, {11, FontWeight::regular, &MorvanePalette::textTertiary}, 1.0, m_body);
    m_coverageNote->setWrapping();
    options->addWidget(m_coverageNote);
    auto *wrap = new QCheckBox(QStringLiteral("Wrap my existing status line"), m_body);
    wrap->setChecked(m_model.wrapsStatusLine());
    // As with the radio buttons, this is connected after the box has its starting value, so only
    // later toggles reach the model.
    connect(wrap, &QCheckBox::toggled, this, [this](bool on) { m_model.setWrapsStatusLine(on); });
    options->addWidget(wrap);
    column->addLayout(options);

    auto *paths = new QVBoxLayout;
    paths->setSpacing(5);
    paths->addWidget(new PaneHeader(QStringLiteral("Files Morvane will touch"), 1.0, m_body));
    for (const auto &touched : Presenter::touchedPaths(m_model.installer(), currentHomeFolder())) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(new SessionLabel(
            touched.path,
            SessionLabel::Style(10.5, FontWeight::regular, &MorvanePalette::textSecondary)
                .systemMonospaced(),
            1.0, m_body));
        row->addWidget(new SessionLabel(
            touched.note, {10.5, FontWeight::regular, &MorvanePalette::textTertiary}, 1.0, m_body));
        row->addStretch(1);
        paths->addLayout(row);
    }
    column->addLayout(paths);
    // The coverage note was created without text and the wrap note without regard to the setting.
    // This call brings both into line, and it needs both labels to exist.
    updateChoiceNotes();
}

// Updates the notes in place, so changing a choice does not rebuild the page and the control in
// use keeps its focus.
void InstallSheet::updateChoiceNotes()
{
    // The notes belong to the choices page, but the model can signal during a preview or result.
    // Each QPointer turns null once its label is destroyed, which makes a late signal harmless.
    if (m_coverageNote) {
        const auto note = Presenter::coverageNote(m_model.coverage());
        m_coverageNote->setText(note.text);
        m_coverageNote->setRole(note.tint);
    }
    if (m_wrapNote) {
        m_wrapNote->setVisible(Presenter::showsWrapNote(m_model.wrapsStatusLine()));
    }
}

// Shows the outcome of a preview run. With changes there is a short text at 11.5 points and the
// diff box below it; without changes the text stands alone at 12 points and no box is made.
void InstallSheet::fillPreview(QVBoxLayout *column)
{
    auto *preview = new QVBoxLayout;
    preview->setSpacing(9);
    const bool changes = m_model.phase().changes();
    preview->addWidget(new PaneHeader(Presenter::previewTitle(changes), 1.0, m_body));
    auto *text = new SessionLabel(
        Presenter::previewText(changes),
        {changes ? 11.5 : 12.0, FontWeight::regular, &MorvanePalette::textSecondary}, 1.0, m_body);
    text->setWrapping();
    preview->addWidget(text);
    if (changes) {
        preview->addWidget(new DiffView(QString::fromStdString(m_model.phase().text()), m_body));
    }
    column->addLayout(preview);
}

void InstallSheet::fillResult(QVBoxLayout *column)
{
    const auto note = Presenter::resultNote(m_model.phase());
    auto *result =
        new SymbolLabel(Presenter::resultSymbol(m_model.phase()), note.text,
                        {12.5, FontWeight::regular, &MorvanePalette::textPrimary}, 1.0, m_body);
    // The style given above colours the text with textPrimary. This second call gives the symbol
    // the tint of the result.
    result->setSymbol(Presenter::resultSymbol(m_model.phase()), note.tint);
    result->setWrapping();
    column->addWidget(result);
}

// Looks up the action when it is triggered, from the same presenter call that supplies the
// button's title. A click and the Return key both come through here, so they do the same thing for
// a given phase.
void InstallSheet::runPrimary()
{
    switch (Presenter::primary(m_model.phase()).action) {
    case Presenter::PrimaryAction::preview:
        m_model.preview();
        break;
    case Presenter::PrimaryAction::install:
        m_model.install();
        break;
    case Presenter::PrimaryAction::close:
        m_onClose();
        break;
    case Presenter::PrimaryAction::back:
        // Going back only resets the phase; the phaseChanged connection then brings the choices
        // page back through rebuild.
        m_model.setPhase(ClaudeIntegrationModel::Phase::idle());
        break;
    }
}

void InstallSheet::remove()
{
    // Edits made since the install stay (only the program's entries go), but the user is
    // told before a file they changed is written.
    if (const auto question = ClaudeIntegrationSettingsPresenter::removeQuestion(m_model.state())) {
        // A callback set through setConfirm replaces the dialog entirely, which lets a caller
        // answer without a modal window.
        const bool agreed =
            m_confirm ? m_confirm(this, *question)
                      : confirmDestructive(this, "Stop watching Claude Code", *question, "Remove");
        if (!agreed) {
            return;
        }
    }
    m_model.uninstall();
}

// Return runs the primary action only in phases where the presenter marks it as the default.
void InstallSheet::keyPressEvent(QKeyEvent *event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isReturn && event->modifiers() == Qt::NoModifier) {
        if (Presenter::primary(m_model.phase()).isDefault) {
            runPrimary();
        }
        // The key is accepted even when nothing ran, so a plain Return does not travel on to the
        // parent widget. Return with a modifier is left to the base class.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void InstallSheet::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), SessionsLook(this, 1.0).color(&MorvanePalette::canvas));
}

} // namespace morvane
