/*
 * The widgets here mirror the state of the integration model and start its repair and removal. The
 * constructor lays out all parts once, and stateChanged then runs refresh(), which sets the status
 * line and decides which buttons show. Repair opens a window-modal sheet working on the same
 * model, while removal runs directly and reads the model's phase afterwards to write a report. A
 * phase change that does not come from this removal clears that report, and m_removing tells the
 * two cases apart.
 */
#include "ui/settings/ClaudeIntegrationSettings.hpp"

#include <QDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/claude/install/ClaudeIntegrationModel.hpp"
#include "app/settings/ClaudeIntegrationSettingsPresenter.hpp"
#include "platform/settings/TypographyFonts.hpp"
#include "ui/settings/CaptionText.hpp"
#include "ui/settings/PlainLabel.hpp"
#include "ui/settings/SettingsContext.hpp"
#include "ui/sessions/InstallSheet.hpp"
#include "ui/settings/StatusSymbol.hpp"
#include "ui/shared/KitSupport.hpp"
#include "ui/shared/SelectableLines.hpp"

namespace morvane {
namespace {

using Presenter = ClaudeIntegrationSettingsPresenter;

// The role is a pointer to a member of the palette, so the returned function looks the colour up
// in the palette it is given and the tint survives a change of theme.
StatusSymbol::Tint tintOf(PaletteRole role)
{
    return [role](const MorvanePalette &palette) { return color(palette.*role); };
}

// A command on a sunken rounded box, selectable, in the monospaced face.
class CommandBlock final : public QWidget {
public:
    // Font and colour are handed over as functions instead of values, so the text can ask for them
    // again after the typography or palette has changed.
    explicit CommandBlock(const QString &command) : m_environment(new EnvironmentFollower(this))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(7, 7, 7, 7);
        std::vector<SelectableLines::Line> lines{
            {command, [](const MorvanePalette &palette) { return color(palette.textPrimary); }}};
        auto *text = new SelectableLines(std::move(lines), [this] {
            return TypographyFonts::uiMono(m_environment->environment().typography(), 10.5,
                                           FontWeight::regular);
        });
        text->setAccessibleName(command);
        layout->addWidget(text);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(roundedRect(QRectF(rect()), 5),
                         color(m_environment->environment().palette().surfaceSunken));
    }

private:
    EnvironmentFollower *m_environment;
};

// Builds one numbered instruction, such as "1. " and the title, above its command. The holder has
// no parent until the caller adds it to a layout.
QWidget *step(int number, const QString &title, const QString &command)
{
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new PlainLabel(QString::number(number) + ". " + title,
                                     {11.5, FontWeight::medium, &MorvanePalette::textPrimary}));
    column->addWidget(new CommandBlock(command));
    return holder;
}

} // namespace

// The model is held by reference and not owned, so it has to outlive this widget.
ClaudeIntegrationSettings::ClaudeIntegrationSettings(ClaudeIntegrationModel &model, Confirm confirm,
                                                     QWidget *parent)
    : QWidget(parent), m_model(model), m_confirm(std::move(confirm)),
      m_statusSymbol(new StatusSymbol(12.5)),
      m_status(new CaptionText({}, CaptionText::Tone::primary, 12.5)),
      m_repair(new QPushButton(Presenter::repairTitle())),
      m_remove(new QPushButton(Presenter::removeTitle())),
      m_explanation(new CaptionText(Presenter::removeExplanation())), m_report(new QWidget),
      m_reportSymbol(new StatusSymbol(11)),
      m_reportText(new CaptionText({}, CaptionText::Tone::primary)),
      m_manualToggle(new QToolButton), m_manualSteps(new QWidget)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto *status = new QHBoxLayout;
    status->setSpacing(7);
    status->addWidget(m_statusSymbol, 0, Qt::AlignVCenter);
    status->addWidget(m_status, 1);
    column->addLayout(status);

    auto *removeRow = new QHBoxLayout;
    removeRow->addWidget(m_repair);
    removeRow->addWidget(m_remove);
    removeRow->addStretch(1);
    column->addLayout(removeRow);
    column->addWidget(m_explanation);

    auto *report = new QHBoxLayout(m_report);
    report->setContentsMargins(0, 0, 0, 0);
    report->setSpacing(7);
    report->addWidget(m_reportSymbol, 0, Qt::AlignTop);
    report->addWidget(m_reportText, 1);
    // Hidden explicitly, so that showing the parent does not bring up an empty report. report()
    // relies on this flag as well.
    m_report->hide();
    column->addWidget(m_report);

    m_manualToggle->setText(Presenter::manualTitle());
    m_manualToggle->setCheckable(true);
    m_manualToggle->setChecked(false);
    m_manualToggle->setAutoRaise(true);
    m_manualToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_manualToggle->setArrowType(Qt::RightArrow);
    column->addWidget(m_manualToggle);

    auto *steps = new QVBoxLayout(m_manualSteps);
    steps->setContentsMargins(0, 6, 0, 0);
    steps->setSpacing(8);
    steps->addWidget(new CaptionText(Presenter::manualIntro()));
    // The commands are read from the installer once, while the steps are built; refresh() does not
    // touch them.
    const auto &installer = m_model.installer();
    steps->addWidget(step(1, Presenter::restoreTitle(), Presenter::restoreCommand(installer)));
    steps->addWidget(step(2, Presenter::deleteTitle(), Presenter::deleteCommand(installer)));
    steps->addWidget(new CaptionText(Presenter::manualOutro()));
    m_manualSteps->hide();
    column->addWidget(m_manualSteps);

    auto *environment = new EnvironmentFollower(this);
    connect(environment, &EnvironmentFollower::changed, this, [this, environment] {
        const auto &look = environment->environment();
        m_manualToggle->setFont(TypographyFonts::ui(look.typography(), 12, FontWeight::regular));
        QPalette colours = m_remove->palette();
        // Just the button text role is replaced, in a copy of the button's current palette, so its
        // other colours stay as they were.
        colours.setColor(QPalette::ButtonText, color(look.palette().negative));
        m_remove->setPalette(colours);
    });
    // The connection above reacts to later changes, so the signal is emitted by hand once to set
    // the first font and colour. This follower was created here and has no other listener in this
    // class.
    emit environment->changed();

    connect(m_manualToggle, &QToolButton::toggled, this, [this](bool open) {
        m_manualToggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        m_manualSteps->setVisible(open);
    });
    connect(m_remove, &QPushButton::clicked, this, &ClaudeIntegrationSettings::remove);
    connect(m_repair, &QPushButton::clicked, this, &ClaudeIntegrationSettings::repair);
    connect(&m_model, &ClaudeIntegrationModel::stateChanged, this,
            &ClaudeIntegrationSettings::refresh);
    // A later action elsewhere (the install sheet) makes an earlier report stale.
    connect(&m_model, &ClaudeIntegrationModel::phaseChanged, this, [this] {
        // While remove() runs, a phase change is its own doing, and remove() writes the report
        // itself once uninstall() has returned.
        if (!m_removing) {
            m_report->hide();
            m_reportText->setText({});
        }
    });
    // What the block shows is what settings.json holds now, not what it held at start; the
    // sessions workspace bar reads the same refreshed state.
    m_model.refresh();
    // Called directly as well, so the widgets are filled even if the model found nothing new and
    // emitted no stateChanged.
    refresh();
}

QWidget *ClaudeIntegrationSettings::forContext(SettingsContext &context)
{
    // Without an integration there is no model to refer to, so a plain note takes the place of the
    // block. Either result is returned without a parent.
    if (context.integration == nullptr) {
        auto *note = new CaptionText("The Claude Code integration is not available in this window.",
                                     CaptionText::Tone::tertiary);
        note->setObjectName(QStringLiteral("settingsPlaceholder"));
        return note;
    }
    return new ClaudeIntegrationSettings(*context.integration, context.dialogs.confirmRemoval);
}

QString ClaudeIntegrationSettings::report() const
{
    // isHidden() tells whether the report was hidden explicitly. isVisible() would also be false
    // whenever the settings window or page is off screen, and a report that exists would then read
    // as empty.
    return m_report->isHidden() ? QString() : m_reportText->text();
}

QString ClaudeIntegrationSettings::statusText() const
{
    return m_status->text();
}

QWidget *ClaudeIntegrationSettings::installSheet() const
{
    // m_sheet is a QPointer, so this turns null by itself once the dialog has been deleted.
    return m_sheet;
}

void ClaudeIntegrationSettings::refresh()
{
    const auto status = Presenter::status(m_model.state());
    m_statusSymbol->setSymbol(status.symbol, tintOf(status.tint));
    m_status->setText(status.text);
    m_repair->setVisible(Presenter::showsRepair(m_model.state()));
    const bool removable = Presenter::showsRemove(m_model.state());
    m_remove->setVisible(removable);
    // The explanation belongs to the remove button and comes and goes with it.
    m_explanation->setVisible(removable);
}

void ClaudeIntegrationSettings::repair()
{
    // At most one sheet is open from here; a second click brings the existing one to the front.
    if (m_sheet) {
        m_sheet->raise();
        return;
    }
    // The same sheet as the sessions workspace's: it shows what would change and puts the
    // hooks back when the user agrees.
    m_sheet = new QDialog(this);
    // Closing deletes the dialog, which clears m_sheet, so the next repair builds a new sheet from
    // the current state.
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet->setWindowTitle(QStringLiteral("Claude Code integration"));
    m_sheet->setWindowModality(Qt::WindowModal);
    m_sheet->resize(620, 520);
    auto *layout = new QVBoxLayout(m_sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    // The callback holds a guarded pointer of its own, so calling it after the dialog is gone does
    // nothing.
    QPointer<QDialog> sheet(m_sheet);
    layout->addWidget(new InstallSheet(m_model, [sheet] {
        if (sheet) {
            sheet->close();
        }
    }));
    // show() returns at once. The sheet blocks its parent window without a nested event loop, and
    // its effects come back through the model's signals.
    m_sheet->show();
}

void ClaudeIntegrationSettings::remove()
{
    // When the presenter has no question for this state, removal goes ahead without asking. When
    // it has one, a missing confirm function counts as a refusal, so nothing is removed unasked.
    if (const auto question = Presenter::removeQuestion(m_model.state())) {
        if (!m_confirm || !m_confirm(this, *question)) {
            return;
        }
    }
    // The flag has to be up before uninstall() and down right after it, so that phase changes made
    // elsewhere later on clear the report again.
    m_removing = true;
    m_model.uninstall();
    m_removing = false;
    // The phase is read as soon as uninstall() returns, so this step depends on the outcome being
    // known by then.
    if (const auto report = Presenter::removalReport(m_model.phase())) {
        m_reportSymbol->setSymbol(report->symbol, tintOf(report->tint));
        m_reportText->setText(report->text);
        m_report->show();
    }
}

} // namespace morvane
