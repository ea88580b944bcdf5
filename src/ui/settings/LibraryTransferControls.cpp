/*
 * Runs library export and import from two buttons and reports the outcome in a line below them.
 * Both operations start with a file dialog, set a busy flag that disables the two buttons, and
 * wait for background work without blocking the main thread. Back on it they clear the flag, show
 * the message and call updateButtons(), which has to follow a change of either flag. Export is
 * written as a coroutine, import with a future watcher.
 */
#include "ui/settings/LibraryTransferControls.hpp"

#include <QCheckBox>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include "app/settings/LibraryTransfer.hpp"
#include "ui/settings/CaptionText.hpp"
#include "ui/shared/KitSupport.hpp"

namespace morvane {

LibraryTransferControls::LibraryTransferControls(ClipboardRepository &repository,
                                                 SettingsDialogs dialogs, QWidget *parent)
    : QWidget(parent), m_repository(repository), m_dialogs(std::move(dialogs)),
      m_export(new QPushButton("Export…")), m_import(new QPushButton("Import…")),
      m_includesSensitive(
          new QCheckBox("Include clips flagged as sensitive (written to the file in the clear)")),
      m_message(new CaptionText)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(m_export);
    buttons->addWidget(m_import);
    buttons->addStretch();
    column->addLayout(buttons);
    column->addWidget(m_includesSensitive);
    column->addWidget(m_message);
    m_message->hide();
    connect(m_export, &QPushButton::clicked, this, &LibraryTransferControls::exportLibrary);
    connect(m_import, &QPushButton::clicked, this, &LibraryTransferControls::importLibrary);
    connect(&repository, &ClipboardRepository::summariesChanged, this,
            &LibraryTransferControls::updateButtons);
    updateButtons();
}

QString LibraryTransferControls::message() const
{
    // isHidden() asks about the line's own flag, so the text is also returned while the whole pane
    // is out of sight; isVisible() would be false then.
    return m_message->isHidden() ? QString() : m_message->text();
}

void LibraryTransferControls::updateButtons()
{
    // An empty library has nothing to export but can still be imported into.
    m_export->setEnabled(!m_importing && !m_exporting && !m_repository.summaries().empty());
    m_import->setEnabled(!m_importing && !m_exporting);
}

void LibraryTransferControls::show(const std::optional<QString> &message)
{
    // A cancelled operation keeps the line as it was.
    if (message) {
        m_message->setText(*message);
        m_message->show();
        revealMessage();
    }
}

void LibraryTransferControls::revealMessage()
{
    // The buttons sit at the foot of their pane: the line that says how it went is scrolled
    // into sight once the pane has made room for it.
    QScrollArea *area = enclosingScrollArea(this);
    if (area == nullptr) {
        return;
    }
    // By the time this runs the scroll area may be gone, which the QPointer catches; passing this
    // as the context drops the call if the controls themselves are gone.
    QTimer::singleShot(0, this, [this, area = QPointer<QScrollArea>(area)] {
        if (area && m_message->isVisible()) {
            area->ensureWidgetVisible(m_message);
        }
    });
}

void LibraryTransferControls::exportLibrary()
{
    const auto file = m_dialogs.chooseExportFile(this);
    if (!file) {
        return;
    }
    m_exporting = true;
    updateButtons();
    // The texts come from the store and the file is written away from the main thread.
    [](QPointer<LibraryTransferControls> self, QString path,
       bool includesSensitive) -> QCoro::Task<> {
        // The lambda captures nothing, because its object is gone once the coroutine first
        // suspends, while the parameters live on in the coroutine. The path and the tick are thus
        // fixed when the export starts.
        auto reading = self->m_repository.exportableItems();
        auto items = co_await reading;
        // The controls may have been destroyed during the wait, so self is tested after each
        // co_await before it is used. Leaving here writes no file; leaving after the second wait
        // drops just the message, as the write has already finished.
        if (!self)
            co_return;
        LibraryTransfer::Result result;
        if (items) {
            auto writing =
                QtConcurrent::run([items = std::move(*items), path, includesSensitive]() mutable {
                    return LibraryTransfer::exportItems(std::move(items), path, includesSensitive,
                                                        Clock::now());
                });
            result = co_await writing;
            if (!self)
                co_return;
        } else {
            result = LibraryTransfer::Result::failed(
                "Export failed: " +
                QString::fromStdString(self->m_repository.lastErrorMessage().value_or(
                    "the library's texts could not be read")) +
                ".");
        }
        self->m_exporting = false;
        self->show(result.message());
        self->updateButtons();
    }(QPointer(this), *file, m_includesSensitive->isChecked());
}

void LibraryTransferControls::importLibrary()
{
    const auto file = m_dialogs.chooseImportFile(this);
    if (!file) {
        return;
    }
    m_importing = true;
    updateButtons();
    auto *watcher = new QFutureWatcher<LibraryTransfer::ReadFile>(this);
    // Connected before setFuture(), so a read that finishes at once is not missed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        // Taken out of the future: a library's texts are not copied on the main thread.
        auto read = watcher->future().takeResult();
        // Deleted later because this runs inside the watcher's own signal.
        watcher->deleteLater();
        m_importing = false;
        show(LibraryTransfer::importRead(std::move(read), m_repository).message());
        updateButtons();
    });
    watcher->setFuture(LibraryTransfer::readFileInBackground(*file));
}

} // namespace morvane
