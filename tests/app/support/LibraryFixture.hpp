#pragma once

// A library model over a real repository (in-memory store), a real clipboard, a fake
// desktop and a scheduler whose time the test moves by hand.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QClipboard>
#include <QGuiApplication>

#include "app/clipboard/ClipboardPasteController.hpp"
#include "app/clipboard/ClipboardRepository.hpp"
#include "app/files/FileUndoRegistry.hpp"
#include "app/files/OpenFileStore.hpp"
#include "app/library/LibraryModel.hpp"
#include "app/persistence/InMemoryClipboardStore.hpp"
#include "app/support/FakeWorkspace.hpp"
#include "app/support/TestSettings.hpp"
#include "platform/clipboard/SourceApplicationDetector.hpp"
#include "platform/clipboard/SystemPasteboard.hpp"

namespace morvane::test {

// Steps scheduled for later run when the test moves the time past them, in time order.
class ManualScheduler {
public:
    void schedule(std::chrono::milliseconds delay, std::function<void()> step)
    {
        m_steps.emplace(m_now + delay, std::move(step));
    }
    void advance(std::chrono::milliseconds by)
    {
        const auto until = m_now + by;
        while (!m_steps.empty() && m_steps.begin()->first <= until) {
            auto node = m_steps.extract(m_steps.begin());
            m_now = node.key();
            node.mapped()();
        }
        m_now = until;
    }
    std::size_t pending() const { return m_steps.size(); }

private:
    std::chrono::milliseconds m_now{0};
    std::multimap<std::chrono::milliseconds, std::function<void()>> m_steps;
};

// A text the sensitive-content detector always flags.
inline constexpr const char *privateKeyText =
    "-----BEGIN OPENSSH PRIVATE KEY-----\n"
    "b3BlbnNzaC1rZXktdjEAAAAABG5vbmUAAAAEbm9uZQAAAAAAAAABAAAAMwAAAAtzc2gtZW\n"
    "-----END OPENSSH PRIVATE KEY-----";

inline ClipCapture captureOf(std::string text, double seconds = 0,
                             std::optional<std::string> bundle = "org.gnome.TextEditor")
{
    ClipCapture c;
    c.rawText = std::move(text);
    c.sourceApplicationName = "Text Editor";
    c.sourceBundleIdentifier = std::move(bundle);
    c.capturedAt = dateFromReferenceSecondsUnchecked(700'000'000.0 + seconds);
    return c;
}

struct LibraryFixture {
    LibraryFixture()
        : pasteboard(QGuiApplication::clipboard()),
          detector(workspace, std::string("morvane"), std::nullopt),
          paste(pasteboard, detector, workspace, settings.store(), nullptr,
                [this](std::chrono::milliseconds delay, std::function<void()> step) {
                    scheduler.schedule(delay, std::move(step));
                }),
          model(repository, paste, settings.store(), files, undo, nullptr,
                [this](std::chrono::milliseconds delay, std::function<void()> step) {
                    scheduler.schedule(delay, std::move(step));
                })
    {
        settings.store().setMinimumCharacterCount(1);
        paste.onPasteboardWrite = [this](std::int64_t count) { pasteboardWrites.push_back(count); };
    }

    // Records clips with increasing capture times: the last one ends up first.
    Uuid record(std::string text, std::optional<std::string> bundle = "org.gnome.TextEditor")
    {
        const auto summary = repository.record(captureOf(std::move(text), ++seconds, bundle));
        return summary ? summary->item.id : Uuid{};
    }

    Uuid openFile(std::string name, std::string buffer = "text",
                  ContentFormat format = ContentFormat::plainText)
    {
        TextFile file;
        file.id = Uuid::generate();
        file.url = "/tmp/" + name;
        file.displayName = name;
        file.format = format;
        file.buffer = buffer;
        file.savedBuffer = std::move(buffer);
        return files.open(std::move(file)).id;
    }

    std::string clipboardText() const { return QGuiApplication::clipboard()->text().toStdString(); }

    TestSettings settings;
    ManualScheduler scheduler;
    ClipboardRepository repository{std::make_shared<InMemoryClipboardStore>(), settings.store(),
                                   nullptr};
    FakeWorkspace workspace;
    SystemPasteboard pasteboard;
    SourceApplicationDetector detector;
    ClipboardPasteController paste;
    OpenFileStore files;
    FileUndoRegistry undo;
    LibraryModel model;
    std::vector<std::int64_t> pasteboardWrites;
    double seconds = 0;
};

} // namespace morvane::test
