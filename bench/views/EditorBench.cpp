// The editor on the offscreen platform: one keystroke typed into a 1 MB source file (the
// line re-highlighted, the buffer handed on, the preview's pause restarted), and the live
// preview of a 100 KB Markdown file brought up to date once typing pauses (parse and the
// preview's column rebuilt and painted).

#include <memory>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QUndoStack>

#include "../support/ReportMarkdown.hpp"
#include "app/settings/ViewEnvironment.hpp"
#include "core/document/ClaudeResponseParser.hpp"
#include "core/files/TextFile.hpp"
#include "ui/documents/DocumentView.hpp"
#include "ui/editor/FileEditorSplit.hpp"
#include "ui/editor/SourceTextView.hpp"

namespace {

using morvane::FileEditorSplit;
using morvane::TextFile;

std::string megabyteSource()
{
    std::string out;
    for (int i = 0; out.size() < 1'000'000; ++i) {
        const std::string n = std::to_string(i);
        out += "// Step " + n +
               " of the parser: keeps the cache in order.\n"
               "static int step" +
               n +
               "(const std::string &text, int limit)\n"
               "{\n"
               "    if (text.empty() || limit < " +
               n +
               ") {\n"
               "        return \"none\" == text ? 0 : -1;\n"
               "    }\n"
               "    return static_cast<int>(text.size()) + " +
               n +
               ";\n"
               "}\n\n";
    }
    return out;
}

TextFile fileOf(const std::string &name, std::string text, morvane::ContentFormat format)
{
    TextFile file;
    file.id = morvane::Uuid::generate();
    file.url = "/bench/" + name;
    file.displayName = name;
    file.format = format;
    file.buffer = std::move(text);
    file.savedBuffer = file.buffer;
    return file;
}

// An editor 1200 × 900 in a window with its environment, shown; the buffer goes to `stored`
// as it would go to the open files.
struct EditorWindow {
    QWidget window;
    QUndoStack history;
    std::string stored;
    FileEditorSplit *split;

    explicit EditorWindow(const TextFile &file)
    {
        new morvane::ViewEnvironment(&window);
        FileEditorSplit::Services services;
        services.setBuffer = [this](const std::string &buffer, const morvane::Uuid &) {
            stored = buffer;
        };
        services.document = [](const TextFile &shown) {
            return morvane::ClaudeResponseParser::parse(shown.buffer);
        };
        split = new FileEditorSplit(file, &history, morvane::MorvanePalette::light(), services,
                                    &window);
        split->resize(1200, 900);
        window.resize(1200, 900);
        window.show();
        QApplication::processEvents();
        split->editor()->setFocus();
        split->editor()->moveCursor(QTextCursor::End);
    }

    void type(QChar character)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(character));
        QApplication::sendEvent(split->editor(), &press);
    }

    void paint()
    {
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        window.render(&painter);
    }

    // A keystroke, untimed, then the pause that brings the preview up to date, painted.
    void previewAfterKeystroke(benchmark::State &state)
    {
        state.PauseTiming();
        type(QLatin1Char('x'));
        state.ResumeTiming();
        split->presenter().pauseElapsed();
        paint();
    }
};

void TypeIntoMegabyteSourceFile(benchmark::State &state)
{
    EditorWindow editor(fileOf("parser.cpp", megabyteSource(), morvane::ContentFormat::sourceCode));
    editor.paint();
    for (auto _ : state) {
        editor.type(QLatin1Char('x'));
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    benchmark::DoNotOptimize(editor.stored.size());
}
BENCHMARK(TypeIntoMegabyteSourceFile)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same keystroke with the editor's visible area painted after it.
void TypeAndPaintMegabyteSourceFile(benchmark::State &state)
{
    EditorWindow editor(fileOf("parser.cpp", megabyteSource(), morvane::ContentFormat::sourceCode));
    editor.paint();
    for (auto _ : state) {
        editor.type(QLatin1Char('x'));
        editor.paint();
    }
}
BENCHMARK(TypeAndPaintMegabyteSourceFile)->Unit(benchmark::kMicrosecond)->UseRealTime();

void PreviewHundredKilobyteMarkdownAfterPause(benchmark::State &state)
{
    EditorWindow editor(fileOf("report.md", morvane::bench::reportMarkdown(100'000),
                               morvane::ContentFormat::markdown));
    editor.paint();
    for (auto _ : state) {
        editor.previewAfterKeystroke(state);
    }
}
BENCHMARK(PreviewHundredKilobyteMarkdownAfterPause)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole of the preview's work after a pause in typing near the start of a 1 MB Markdown
// file: the update above, then the heights of the blocks below the edit, which the column
// measures a few at a time while the program is idle (every block of the file until they
// were kept).
void PreviewMegabyteMarkdownAfterAnEditNearItsStart(benchmark::State &state)
{
    EditorWindow editor(fileOf("report.md", morvane::bench::reportMarkdown(1'000'000),
                               morvane::ContentFormat::markdown));
    auto *preview = editor.split->preview();
    const auto measureAll = [&] {
        while (preview->builtCount() < preview->blockCount())
            QApplication::processEvents();
    };
    editor.split->presenter().pauseElapsed();
    measureAll();
    editor.split->editor()->moveCursor(QTextCursor::Start);
    editor.split->editor()->moveCursor(QTextCursor::Down);
    for (auto _ : state) {
        editor.previewAfterKeystroke(state);
        measureAll();
    }
    state.counters["blocks"] = preview->blockCount();
}
BENCHMARK(PreviewMegabyteMarkdownAfterAnEditNearItsStart)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
