/*
 * Keeps one live pane below the tab strip. The strip's selectionChanged signal leads to
 * buildPane(), and the new pane takes the old one's place in the column. Form panes call back into
 * control() for rows that need a widget of their own. applyLook() carries the palette,
 * accessibility and typography into both the shared environment and Qt's own font and palette,
 * once at the start and again on each related change. The settings, appearance and repository are
 * held by reference or pointer and must outlive the window.
 */
#include "ui/settings/SettingsWindow.hpp"

#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/clipboard/ClipboardRepository.hpp"
#include "app/settings/AppearanceModel.hpp"
#include "app/settings/DefaultReader.hpp"
#include "app/settings/SettingsControls.hpp"
#include "app/settings/SettingsStore.hpp"
#include "app/settings/ViewEnvironment.hpp"
#include "platform/settings/QtPalette.hpp"
#include "platform/settings/TypographyFonts.hpp"
#include "ui/settings/AboutPane.hpp"
#include "ui/settings/AppearancePane.hpp"
#include "ui/settings/AutomaticPasteControls.hpp"
#include "ui/settings/CaptionText.hpp"
#include "ui/settings/ClaudeFolderField.hpp"
#include "ui/settings/ClaudeIntegrationSettings.hpp"
#include "ui/settings/DefaultReaderControl.hpp"
#include "ui/settings/ExcludedApplicationsList.hpp"
#include "ui/settings/LibraryTransferControls.hpp"
#include "ui/settings/SessionSummaryControls.hpp"
#include "ui/settings/SettingsForm.hpp"
#include "ui/settings/SettingsTabStrip.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {
namespace {

constexpr int contentWidth = 520;
constexpr int contentHeight = 470;
constexpr int padding = 18;

// The one-point line under the strip, in the palette's border colour.
class SectionDivider final : public QWidget {
public:
    SectionDivider() : m_environment(new EnvironmentFollower(this)) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), color(m_environment->environment().palette().border));
    }

private:
    EnvironmentFollower *m_environment;
};

// A note in place of a control whose part of the program the window was not given; named,
// so that a check of the whole program can tell it from a working control.
CaptionText *placeholder(const QString &text)
{
    auto *note = new CaptionText(text, CaptionText::Tone::tertiary);
    note->setObjectName(QStringLiteral("settingsPlaceholder"));
    return note;
}

} // namespace

// `context` is moved into m_context first, so the strip reads `animates` from the member. That
// relies on m_context being declared before m_strip.
SettingsWindow::SettingsWindow(SettingsContext context, QWidget *parent)
    : QWidget(parent), m_context(std::move(context)), m_environment(new ViewEnvironment(this)),
      m_strip(new SettingsTabStrip(m_context.animates))
{
    setWindowTitle("Morvane Settings");
    // The padding counts twice in each direction: 520 + 36 = 556 wide and 470 + 36 = 506 high.
    setFixedSize(contentWidth + 2 * padding, contentHeight + 2 * padding);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(0);
    column->addWidget(m_strip);
    column->addWidget(new SectionDivider);
    column->addSpacing(12);
    // The strip signals only a real change, so a pane is not rebuilt for its own tab. By the time
    // this runs, tab() already returns the new one.
    connect(m_strip, &SettingsTabStrip::selectionChanged, this, [this](SettingsTab tab) {
        auto *layout = static_cast<QVBoxLayout *>(this->layout());
        // The new pane must exist before the old one leaves, so that replaceWidget() can put it in
        // the same slot with the same stretch.
        QWidget *next = buildPane(tab);
        if (m_pane) {
            // The layout hands back the item that held the old pane: ours to delete.
            delete layout->replaceWidget(m_pane, next);
            // Deferred deletion keeps the old pane valid until control is back in the event loop,
            // in case one of its own handlers led here. Hiding it takes it off the screen at once.
            m_pane->deleteLater();
            m_pane->hide();
        } else {
            layout->addWidget(next, 1);
        }
        m_pane = next;
    });
    // The strip sends nothing for its initial selection, so the first pane is built by hand. The
    // tab named here must match the strip's starting value.
    m_pane = buildPane(SettingsTab::capture);
    column->addWidget(m_pane, 1);

    // Ctrl+W closes this window as it closes the main one; the main window's menu does not
    // reach here while this window is in front.
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this, this, &QWidget::close);

    // The signals connected below report later changes only, so the first look is applied
    // directly.
    applyLook();
    connect(&m_context.appearance, &AppearanceModel::paletteChanged, this,
            &SettingsWindow::applyLook);
    connect(&m_context.appearance, &AppearanceModel::accessibilityChanged, this,
            &SettingsWindow::applyLook);
    // Both signals need the same signature, or the list would have no single element type.
    for (const auto changed : {&SettingsStore::typesetChanged, &SettingsStore::textScaleChanged}) {
        connect(&m_context.settings, changed, this, &SettingsWindow::applyLook);
    }
}

void SettingsWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the window, as it closes a dialog on this desktop; a control that uses
    // Escape itself (an open list, an editing field) takes it first.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    // Includes Escape with a modifier, which does not close the window. The base class ignores
    // keys it has no use for, so they can travel on to a parent.
    QWidget::keyPressEvent(event);
}

SettingsTab SettingsWindow::tab() const
{
    return m_strip->selection();
}

// Goes through the strip, so a call from code takes the same path as a click: highlight, signal,
// new pane. Asking for the current tab does nothing.
void SettingsWindow::selectTab(SettingsTab tab)
{
    m_strip->setSelection(tab);
}

// The look is set twice because two kinds of widget read it. Those that paint themselves take it
// from the environment, while standard Qt children such as labels and buttons inherit the window's
// font and palette.
void SettingsWindow::applyLook()
{
    const auto &palette = m_context.appearance.palette();
    m_environment->setPalette(palette);
    m_environment->setAccessibility(m_context.appearance.accessibility());
    m_environment->setTypography(
        Typography{m_context.settings.typeset(), m_context.settings.textScale()});
    m_environment->setTextScale(m_context.settings.textScale());
    setFont(TypographyFonts::ui(
        Typography{m_context.settings.typeset(), m_context.settings.textScale()}, 13,
        FontWeight::regular));
    setPalette(makeQPalette(palette));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
}

// Returns a new pane without a parent; the caller's layout adopts it. The `controls` function is
// only needed while the form is being constructed, so it may end with this call.
QWidget *SettingsWindow::buildPane(SettingsTab tab)
{
    const auto controls = [this](const SettingsRow &row) { return control(row); };
    switch (tab) {
    case SettingsTab::capture:
        return new SettingsForm(m_context.settings, SettingsPanes::capture(m_context.actions),
                                controls);
    case SettingsTab::display:
        return new SettingsForm(m_context.settings, SettingsPanes::display(m_context.actions),
                                controls);
    case SettingsTab::privacy:
        return new SettingsForm(m_context.settings, SettingsPanes::privacy(m_context.actions),
                                controls);
    case SettingsTab::about:
        return new AboutPane(m_context.settings, m_context.supportFolder);
    case SettingsTab::appearance:
        return new AppearancePane(m_context.settings, m_context.appearance,
                                  m_context.actions.applyAppearance);
    }
    return new QWidget;
}

// Makes the widget for a row that a plain switch, picker or stepper cannot serve. The form calls
// it while building its rows, so it runs afresh each time the tab is selected. Where the
// repository or the default applications are absent, a note takes the row instead of a control
// that would need them.
QWidget *SettingsWindow::control(const SettingsRow &row)
{
    SettingsStore &settings = m_context.settings;
    switch (row.control) {
    case SettingsControl::claudeFolder:
        return ClaudeFolderField::forContext(m_context);
    case SettingsControl::libraryTransfer:
        if (!m_context.repository) {
            return placeholder("The library is not open.");
        }
        return new LibraryTransferControls(*m_context.repository, m_context.dialogs);
    case SettingsControl::automaticPaste: {
        // The holder is created first because the model takes it on construction. The controls
        // work on the model by reference, so the model has to live as long as they do.
        auto *holder = new QWidget;
        auto *model = new AutomaticPasteModel(settings, m_context.actions.canTypeKeys, holder);
        auto *layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new AutomaticPasteControls(*model));
        return holder;
    }
    case SettingsControl::defaultReader:
        if (!m_context.defaultApplications) {
            return placeholder("The desktop's default applications cannot be reached.");
        }
        return new DefaultReaderControl(new DefaultReader(m_context.defaultApplications));
    case SettingsControl::sessionSummaries:
        return new SessionSummaryControls(settings);
    case SettingsControl::claudeIntegration:
        return ClaudeIntegrationSettings::forContext(m_context);
    case SettingsControl::excludedApplications:
        return new ExcludedApplicationsList(settings, m_context.dialogs.chooseApplication);
    case SettingsControl::clearLibrary: {
        auto *button = new QPushButton(row.text);
        connect(button, &QPushButton::clicked, this, [this, button] {
            // Counted at the click, not when the pane was built, so the question names the current
            // number; without a repository it is 0.
            const std::size_t count =
                m_context.repository ? m_context.repository->summaries().size() : 0;
            // Nothing is cleared without a yes. The check for a missing dialog has to come first,
            // because calling an empty std::function throws.
            if (!m_context.dialogs.confirm ||
                !m_context.dialogs.confirm(button, SettingsPanes::clearLibraryQuestion(count))) {
                return;
            }
            // The shell's own action takes precedence and the repository is then not cleared from
            // here. With neither present, a confirmed click does nothing.
            if (m_context.actions.clearEverything) {
                m_context.actions.clearEverything();
            } else if (m_context.repository) {
                m_context.repository->clearAll();
            }
        });
        // The stretch keeps the button at its natural width on the left instead of filling the
        // row.
        auto *holder = new QWidget;
        auto *layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(button);
        layout->addStretch();
        return holder;
    }
    }
    return new QWidget;
}

} // namespace morvane
