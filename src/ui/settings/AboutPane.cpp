/*
 * Builds a column from top to bottom: identity, divider, shortcuts with the storage statement, and
 * a small scrolling box of credits. Everything but the storage statement is filled in once. That
 * statement is made from the settings, so the constructor connects two of their change signals to
 * a lambda that makes the text again, and runs it once for the first text.
 */
#include "ui/settings/AboutPane.hpp"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/settings/SettingsControls.hpp"
#include "app/settings/SettingsStore.hpp"
#include "platform/settings/MorvaneFont.hpp"
#include "platform/shared/BuildVersion.hpp"
#include "platform/shared/ShortcutLabel.hpp"
#include "ui/settings/CaptionText.hpp"

namespace morvane {
namespace {

// QLabel by default guesses whether a text is rich text; the plain format shows markup characters
// as they are.
QLabel *plainLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// One line with the action on the left and its keys on the right, the stretch between them taking
// the spare width. The glyphs go through shortcutLabel, and its result is what the row shows.
QWidget *shortcutRow(const QString &label, const QString &glyphs)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plainLabel(label));
    layout->addStretch();
    auto *value = plainLabel(shortcutLabel(glyphs, ShortcutScope::global));
    // A screen reader announces the keys by the name of their action, since glyphs alone tell
    // little.
    value->setAccessibleName(label);
    layout->addWidget(value);
    return row;
}

} // namespace

// The settings are held by reference and read again at each refresh, so the store must outlive the
// pane.
AboutPane::AboutPane(const SettingsStore &settings, QString supportFolder, QWidget *parent)
    : QWidget(parent), m_settings(settings), m_supportFolder(std::move(supportFolder)),
      m_storage(new CaptionText)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *identity = new QVBoxLayout;
    identity->setSpacing(6);
    auto *icon = new QLabel;
    const QIcon appIcon = QApplication::windowIcon().isNull() ? QIcon(":/icons/morvane.svg")
                                                              : QApplication::windowIcon();
    icon->setPixmap(appIcon.pixmap(72, 72));
    // An icon may yield a pixmap smaller than the one asked for; the fixed size keeps the space
    // the same.
    icon->setFixedSize(72, 72);
    identity->addWidget(icon, 0, Qt::AlignHCenter);
    auto *name = plainLabel("Morvane");
    QFont nameFont = name->font();
    MorvaneFont::setSize(nameFont, 26);
    nameFont.setWeight(QFont::DemiBold);
    name->setFont(nameFont);
    identity->addWidget(name, 0, Qt::AlignHCenter);
    auto *version =
        plainLabel(AboutTexts::version(BuildVersion::version(), BuildVersion::buildNumber()));
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    identity->addWidget(version, 0, Qt::AlignHCenter);
    identity->addSpacing(6);
    auto *check = new QPushButton("Check for Updates…");
    // No update source exists here: the package manager brings new versions.
    check->setEnabled(false);
    identity->addWidget(check, 0, Qt::AlignHCenter);
    auto *updates = new CaptionText("Updates come with the package, through your package "
                                    "manager.",
                                    CaptionText::Tone::tertiary);
    identity->addWidget(updates);
    column->addLayout(identity);

    column->addSpacing(12);
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    column->addWidget(divider);
    column->addSpacing(12);

    auto *details = new QVBoxLayout;
    details->setSpacing(8);
    details->addWidget(shortcutRow("Open the library", "⌘⇧V"));
    details->addWidget(shortcutRow("Keep the copy being offered", "⌘⇧K"));
    details->addSpacing(2);
    details->addWidget(m_storage);
    column->addLayout(details);

    column->addSpacing(10);
    auto *credits = new QWidget;
    auto *creditColumn = new QVBoxLayout(credits);
    creditColumn->setContentsMargins(0, 0, 6, 0);
    creditColumn->setSpacing(6);
    creditColumn->addWidget(new CaptionText("Type", CaptionText::Tone::primary));
    creditColumn->addWidget(new CaptionText(AboutTexts::fontCredits()));
    creditColumn->addSpacing(4);
    creditColumn->addWidget(new CaptionText("Themes", CaptionText::Tone::primary));
    creditColumn->addWidget(new CaptionText(AboutTexts::themeCredits()));
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(credits);
    // The height is fixed, so longer credits scroll inside the box and do not make the tab taller.
    scroll->setFixedHeight(84);
    column->addWidget(scroll);
    column->addStretch();

    const auto refresh = [this] {
        m_storage->setText(AboutTexts::storageStatement(m_settings, m_supportFolder));
    };
    // Both signals have the same type, so one loop over member pointers can connect them. With the
    // pane as context, the connections end with it and the lambda cannot run on a destroyed pane.
    for (const auto changed : {&SettingsStore::generatesClaudeSummariesChanged,
                               &SettingsStore::claudePrivacyModeChanged}) {
        connect(&settings, changed, this, refresh);
    }
    refresh();
}

} // namespace morvane
