// The file commands: open, save, reload, the check for changes on disk and the review of
// unsaved work before files close or the program quits.

#include <algorithm>

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include "app/files/FileOpener.hpp"
#include "app/files/OpenFileStore.hpp"
#include "app/persistence/ClipboardStore.hpp"
#include "app/settings/SettingsStore.hpp"
#include "app/shell/AppEnvironment.hpp"
#include "app/shell/LibraryCommands.hpp"
#include "core/files/FileFingerprint.hpp"
#include "core/files/FileWriter.hpp"
#include "core/shared/Error.hpp"

namespace morvane {

void AppEnvironment::presentOpenPanel()
{
    if (!filePrompts.chooseFilesToOpen) {
        return;
    }
    // An empty answer must not reach openFiles: a batch with no files has no failures and would
    // clear the banner left by an earlier one. The returned task can be dropped, as a QCoro task
    // starts at once and runs on without an owner.
    auto chosen = filePrompts.chooseFilesToOpen();
    if (!chosen.empty()) {
        openFiles(std::move(chosen));
    }
}

QCoro::Task<> AppEnvironment::openFiles(std::vector<std::filesystem::path> paths)
{
    // The environment can be destroyed while the coroutine is suspended, so after a co_await this
    // pointer is tested before any member is touched. The other coroutines here do the same.
    QPointer<AppEnvironment> self(this);
    // Every file that fails is told, each as it fails: the banner shows them one after
    // another. A later success in the same batch never takes an earlier failure back; a
    // batch that opens everything clears what an earlier one left.
    bool failed = false;
    for (auto &path : paths) {
        auto open = openFile(std::move(path));
        auto failure = co_await open;
        if (!self) {
            co_return;
        }
        if (failure) {
            failed = true;
            setFileFailure(std::move(failure));
        }
    }
    if (!failed) {
        setFileFailure(std::nullopt);
    }
}

// Gives back the error text, or nothing on success. Nothing also comes back when the environment
// went away during the opening, which is why openFiles tests its own pointer before it reads the
// result.
QCoro::Task<std::optional<std::string>> AppEnvironment::openFile(std::filesystem::path path)
{
    QPointer<AppEnvironment> self(this);
    Uuid id;
    try {
        auto open = m_fileOpener->open(std::move(path));
        id = co_await open;
    } catch (...) {
        co_return storeErrorDescription(std::current_exception());
    }
    if (!self) {
        co_return std::nullopt;
    }
    m_settings->setWorkspaceMode(WorkspaceMode::library);
    m_settings->setShowsLibraryPanel(true);
    if (m_library) {
        m_library->setSelection(LibrarySelection::file(id));
    }
    co_return std::nullopt;
}

void AppEnvironment::saveFile(const TextFile &file)
{
    // The caller's copy may be older than the store's, so the stored one is tested for edits and
    // is the one written. A file no longer in the store is not saved.
    const auto stored = m_files->file(file.id);
    if (!stored) {
        return;
    }
    if (!stored->hasUnsavedEdits()) {
        announce("No changes to save.");
        return;
    }
    saveFileAsync(*stored);
}

QCoro::Task<> AppEnvironment::saveFileAsync(TextFile file)
{
    QPointer<AppEnvironment> self(this);
    // Until the write is recorded, a check for outside changes would take the program's own
    // write for one (the window comes to the front as a question about this save closes).
    m_savesUnderWay.push_back(file.id);
    // Takes the id out again on every way out of the coroutine, early returns included. A file can
    // be listed twice, when "keep mine" starts a second save before the first has ended; each save
    // erases one entry, so the file stays marked until the last is done.
    struct UnderWay {
        QPointer<AppEnvironment> self;
        Uuid id;
        ~UnderWay()
        {
            if (self) {
                auto &saves = self->m_savesUnderWay;
                saves.erase(std::find(saves.begin(), saves.end(), id));
            }
        }
    } underWay{self, file.id};
    // The write runs on a pool thread with its own copy of the file. An exception is carried over
    // as an exception_ptr, which keeps its type: co_await rethrows it and the catch for
    // FileWriteError below can match it.
    auto write = QtConcurrent::run([file](QPromise<std::optional<FileFingerprint>> &promise) {
        try {
            promise.addResult(FileWriter::writeSynchronously(file));
        } catch (...) {
            promise.setException(std::current_exception());
        }
    });
    std::optional<FileFingerprint> fingerprint;
    try {
        fingerprint = co_await write;
    } catch (const Failure<FileWriteError> &failure) {
        if (self) {
            if (failure.error().kind == FileWriteError::Kind::changedOnDisk) {
                // Nothing was written: the user keeps their edits and saves them over the
                // disk, or takes what is on disk, as for any outside change.
                switch (self->settleExternalChange(file)) {
                case ExternalChangeAnswer::keepMine:
                    // settleExternalChange has just put the disk's fingerprint into the store, and
                    // saveFile reads the file from there, so the second attempt goes out with that
                    // fingerprint and the latest text.
                    self->saveFile(file);
                    break;
                case ExternalChangeAnswer::reloadFromDisk:
                    break;
                case ExternalChangeAnswer::cancel:
                    self->announce(FileWriteError::changedOnDisk(file.displayName).message());
                    break;
                }
            } else {
                self->setFileFailure(failure.error().message());
            }
        }
        co_return;
    } catch (...) {
        if (self) {
            setFileFailure(storeErrorDescription(std::current_exception()));
        }
        co_return;
    }
    if (!self) {
        co_return;
    }
    recordSave(file, fingerprint);
    announce("Saved " + file.displayName + ".");
    setFileFailure(std::nullopt);
}

// Only savedBuffer and the fingerprint change. If "ab" was written and the user has typed on to
// "abc" meanwhile, savedBuffer becomes "ab" and buffer stays "abc". A file closed during the save
// is not put back.
void AppEnvironment::recordSave(const TextFile &written, std::optional<FileFingerprint> fingerprint)
{
    // Edits made while a save ran stay unsaved: what was written is the saved text.
    if (auto stored = m_files->file(written.id)) {
        stored->savedBuffer = written.buffer;
        stored->fingerprint = std::move(fingerprint);
        m_files->update(std::move(*stored));
    }
}

// Accepts the state on disk as known without touching the text: only the fingerprint is replaced,
// so the next check does not ask again about the same change.
void AppEnvironment::keepEditsOverDisk(const Uuid &id)
{
    if (auto stored = m_files->file(id)) {
        stored->fingerprint = FileFingerprint::read(stored->url);
        m_files->update(std::move(*stored));
    }
}

// Asks, acts on the answer and returns it so that the caller can add its own part: "keep mine"
// writes nothing here, and a reload is only started and may finish after the return. With no
// prompt set, or the file no longer in the store, the answer is cancel.
ExternalChangeAnswer AppEnvironment::settleExternalChange(const TextFile &file)
{
    const auto stored = m_files->file(file.id);
    if (!stored) {
        return ExternalChangeAnswer::cancel;
    }
    const auto answer = filePrompts.askAboutExternalChange
                            ? filePrompts.askAboutExternalChange(*stored)
                            : ExternalChangeAnswer::cancel;
    switch (answer) {
    case ExternalChangeAnswer::keepMine:
        keepEditsOverDisk(stored->id);
        break;
    case ExternalChangeAnswer::reloadFromDisk:
        // performReload and not reloadFile, since the user has just chosen the disk's version and
        // would otherwise be asked a second time about discarding edits.
        performReload(*stored);
        break;
    case ExternalChangeAnswer::cancel:
        break;
    }
    return answer;
}

void AppEnvironment::reloadFile(const TextFile &file)
{
    const auto stored = m_files->file(file.id);
    if (stored && stored->hasUnsavedEdits()) {
        if (!filePrompts.confirmDiscardingChanges || !filePrompts.confirmDiscardingChanges(file)) {
            return;
        }
    }
    performReload(file);
}

QCoro::Task<> AppEnvironment::performReload(TextFile file)
{
    QPointer<AppEnvironment> self(this);
    TextFile read;
    try {
        auto reading = FileOpener::read(file.url);
        read = co_await reading;
    } catch (...) {
        if (self) {
            setFileFailure(storeErrorDescription(std::current_exception()));
        }
        co_return;
    }
    if (!self) {
        co_return;
    }
    // Looked up again after the wait, since the file may have been closed meanwhile. The store's
    // copy is the base, so fields that are not read from disk keep their current values.
    const auto stored = m_files->file(file.id);
    if (!stored) {
        co_return;
    }
    TextFile reloaded = *stored;
    reloaded.decoded = read.decoded;
    reloaded.format = read.format;
    reloaded.fingerprint = read.fingerprint;
    reloaded.buffer = read.decoded.buffer;
    reloaded.savedBuffer = read.decoded.buffer;
    m_files->update(reloaded);
    announce("Reloaded " + reloaded.displayName + ".");
    setFileFailure(std::nullopt);
}

void AppEnvironment::checkOpenFilesForExternalChange()
{
    // A copy, because reloads and answers given in the loop update the store that the list came
    // from.
    const std::vector<TextFile> files = m_files->files();
    for (const auto &file : files) {
        if (std::find(m_savesUnderWay.begin(), m_savesUnderWay.end(), file.id) !=
            m_savesUnderWay.end()) {
            continue; // looked at again once its save is recorded
        }
        const auto current = FileFingerprint::read(file.url);
        if (!current) {
            announce(file.displayName + " is no longer on disk. Your text is still here.");
            continue;
        }
        if (!file.fingerprint || *file.fingerprint == *current) {
            continue;
        }
        if (!file.hasUnsavedEdits()) {
            reloadFile(file);
            continue;
        }
        // Cancelled, the question comes again with the next check.
        settleExternalChange(file);
    }
}

// Writes on the calling thread, unlike saveFileAsync, because the review must know the result
// before it goes on. Returns true only after a write has gone through.
bool AppEnvironment::saveDuringReview(TextFile file)
{
    for (;;) {
        try {
            recordSave(file, FileWriter::writeSynchronously(file));
            return true;
        } catch (const Failure<FileWriteError> &failure) {
            if (failure.error().kind != FileWriteError::Kind::changedOnDisk) {
                setFileFailure(failure.error().message());
                return false;
            }
        } catch (...) {
            setFileFailure(storeErrorDescription(std::current_exception()));
            return false;
        }
        // Changed on disk: only the user's "keep mine" lets this review write over it; a
        // reload shows what is on disk and stops the review there.
        const auto answer = settleExternalChange(file);
        if (answer == ExternalChangeAnswer::cancel) {
            announce(FileWriteError::changedOnDisk(file.displayName).message());
        }
        if (answer != ExternalChangeAnswer::keepMine) {
            return false;
        }
        const auto stored = m_files->file(file.id);
        // The loop writes this local copy, so the fingerprint accepted by "keep mine" has to be
        // brought into it for the next attempt. The text stays the one the review began with. If
        // the disk has changed yet again, the question comes again.
        file.fingerprint = stored ? stored->fingerprint : FileFingerprint::read(file.url);
    }
}

// Files are asked about one by one, and the first cancel or failed save ends the review. Saves
// made before that stay: with three files answered save, discard and cancel, the first is on disk
// and the verdict is cancel. Discard changes nothing here; it only lets the review go on.
UnsavedWorkReview::Verdict AppEnvironment::reviewUnsavedWork(const std::vector<TextFile> &files)
{
    using UnsavedWorkReview::Answer;
    using UnsavedWorkReview::Verdict;
    for (const auto &file : UnsavedWorkReview::filesNeedingReview(files)) {
        // Nobody to ask: nothing unsaved is thrown away.
        const Answer answer = filePrompts.askAboutUnsavedWork
                                  ? filePrompts.askAboutUnsavedWork(file)
                                  : Answer::cancel;
        switch (answer) {
        case Answer::save:
            if (!saveDuringReview(file)) {
                return Verdict::cancel;
            }
            break;
        case Answer::discard:
            break;
        case Answer::cancel:
            return Verdict::cancel;
        }
    }
    return Verdict::proceed;
}

void AppEnvironment::closeFile(const TextFile &file)
{
    if (reviewUnsavedWork({file}) == UnsavedWorkReview::Verdict::proceed && m_library) {
        m_library->closeFile(file.id);
    }
}

void AppEnvironment::closeAllFiles()
{
    // All or nothing: one cancel leaves every file open, those just saved included.
    if (reviewUnsavedWork(m_files->files()) == UnsavedWorkReview::Verdict::proceed && m_library) {
        m_library->closeAllFiles();
    }
}

void AppEnvironment::revealFile(const TextFile &file)
{
    if (filePrompts.revealInFolder) {
        filePrompts.revealInFolder(file.url);
    }
}

FileActions AppEnvironment::fileActions()
{
    // The callbacks hold this guarded pointer instead of a plain one, so they may outlive the
    // environment and then do nothing.
    QPointer<AppEnvironment> self(this);
    FileActions actions;
    actions.open = [self] {
        if (self) {
            self->presentOpenPanel();
        }
    };
    actions.save = [self](const TextFile &file) {
        if (self) {
            self->saveFile(file);
        }
    };
    actions.close = [self](const TextFile &file) {
        if (self) {
            self->closeFile(file);
        }
    };
    actions.closeAll = [self] {
        if (self) {
            self->closeAllFiles();
        }
    };
    actions.reload = [self](const TextFile &file) {
        if (self) {
            self->reloadFile(file);
        }
    };
    actions.reveal = [self](const TextFile &file) {
        if (self) {
            self->revealFile(file);
        }
    };
    return actions;
}

} // namespace morvane
