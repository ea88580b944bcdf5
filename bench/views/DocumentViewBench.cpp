// The reading pane on the offscreen platform, built as the program builds it (the library
// model, its reading source and the viewer, 900 × 1000): a Markdown file or clip of 1 and
// 10 MB from its selection to the first painted screen, the frames after it while the whole
// text is parsed on a worker and takes the opening's place, and dragging the scroll bar of
// the 10 MB document to its end until the column is built; a plain-text log of 1 and 8 MB,
// shown as text, from its selection to the first painted screen, and a minified JSON file of
// one line of the same sizes. The document view alone: a parsed 1 MB document to its first
// screen, and showing an equal document again.

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include "../support/LibraryStack.hpp"
#include "../support/ReportMarkdown.hpp"
#include "app/library/LibraryReadingSource.hpp"
#include "app/settings/ViewEnvironment.hpp"
#include "core/document/ClaudeResponseParser.hpp"
#include "platform/settings/BundledFonts.hpp"
#include "ui/documents/DocumentView.hpp"
#include "ui/documents/DocumentViewer.hpp"
#include "ui/documents/FileViews.hpp"
#include "ui/documents/SelectableTextView.hpp"

namespace {

using namespace morvane;

const std::string &report(int megabytes)
{
    static std::map<int, std::string> texts;
    auto &text = texts[megabytes];
    if (text.empty()) {
        text = bench::reportMarkdown(static_cast<std::size_t>(megabytes) * 1'000'000);
    }
    return text;
}

// A server log of about `megabytes`, lines of 70 to 90 characters.
const std::string &logText(int megabytes)
{
    static std::map<int, std::string> texts;
    auto &text = texts[megabytes];
    if (text.empty()) {
        const std::size_t size = static_cast<std::size_t>(megabytes) * 1'000'000;
        for (std::size_t line = 0; text.size() < size; ++line) {
            text += std::to_string(10'000'000 + line) + " INFO request " +
                    std::to_string(line * 7919 % 100'000) + " handled in " +
                    std::to_string(line * 104'729 % 997) + " ms path=/api/v1/items/" +
                    std::to_string(line % 977) + " status=200\n";
        }
    }
    return text;
}

// A minified JSON document of about `megabytes` on one line: an array of small records.
const std::string &oneLineJson(int megabytes)
{
    static std::map<int, std::string> texts;
    auto &text = texts[megabytes];
    if (text.empty()) {
        const std::size_t size = static_cast<std::size_t>(megabytes) * 1'000'000;
        text = "[";
        for (std::size_t record = 0; text.size() < size; ++record) {
            text += (record == 0 ? "" : ",") + std::string("{\"id\":") +
                    std::to_string(10'000'000 + record) + ",\"path\":\"/api/v1/items/" +
                    std::to_string(record % 977) +
                    "\",\"ms\":" + std::to_string(record * 104'729 % 997) + ",\"ok\":true}";
        }
        text += "]";
    }
    return text;
}

double milliseconds(const QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Lays out and paints what `widget` shows, as a frame would.
void paint(QWidget &widget)
{
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    widget.render(&painter);
}

// The reading pane with the library behind it, shown.
struct Pane : bench::LibraryStack {
    Pane() : LibraryStack("morvane-bench-pane-")
    {
        // A clip of 10 MB is over the capture policy's default bound: raised, as a user would.
        settings.setMaximumCharacterCount(100'000'000);
        new ViewEnvironment(&window);
        viewer = new DocumentViewer(
            source, standardFileViews(source, files, undo, FileActions{}, "/home/reader"), &window);
        window.resize(900, 1000);
        viewer->resize(window.size());
        window.show();
        QObject::connect(&model, &LibraryModel::documentCompleted, &window,
                         [this] { completed = true; });
        // A short clip the pane shows between the measured ones: with nothing selected it
        // would show each new clip as the top result before it is selected.
        ClipboardItem item;
        item.id = Uuid::generate();
        item.rawText = item.normalizedText = "A short clip shown between the measured ones.";
        item.detectedFormat = ContentFormat::claudeResponse;
        item.createdAt = item.updatedAt = Clock::now();
        repository.importItems({std::move(item)});
        anchor = LibrarySelection::clip(repository.summaries().front().item.id);
        drain();
        frame();
    }
    ~Pane()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // One turn of the event loop and the frame painted after it.
    void frame()
    {
        QApplication::processEvents();
        paint(window);
    }

    // Opens a new file or imports a new clip holding `text`, with the short clip shown.
    void open(const std::string &text, bool clip, ContentFormat format = ContentFormat::markdown)
    {
        ++opened;
        completed = false;
        model.setSelection(anchor);
        if (clip) {
            ClipboardItem item;
            item.id = Uuid::generate();
            // A line of its own, so that the import never takes it for the last one.
            item.rawText = item.normalizedText = text + "\n\nopened " + std::to_string(opened);
            // A Claude response opens as a document; a Markdown clip opens as its raw text.
            item.detectedFormat = ContentFormat::claudeResponse;
            item.createdAt = item.updatedAt = Clock::now();
            repository.importItems({std::move(item)});
            subject = LibrarySelection::clip(repository.summaries().front().item.id);
            // A clip is captured well before it is selected: its store write lands first,
            // and the pane reads its text from the store, as in the program.
            drain();
        } else {
            TextFile file;
            file.id = Uuid::generate();
            const bool markdown = format == ContentFormat::markdown;
            file.url = "/tmp/report-" + std::to_string(opened) + (markdown ? ".md" : ".log");
            file.displayName = markdown ? "report.md" : "server.log";
            file.format = format;
            file.buffer = text;
            file.savedBuffer = text;
            subject = LibrarySelection::file(files.open(std::move(file)).id);
        }
        frame();
    }
    void select() { model.setSelection(subject); }

    // How many times the document column has been started afresh.
    int columnBuilds() const
    {
        const DocumentView *view = viewer->documentView();
        return view == nullptr ? 0 : view->columnBuilds();
    }
    // Frames until the pane shows the text selected since the column had `before` builds
    // (a clip's text is read from the store first); how many there were.
    int framesUntilShown(int before)
    {
        int frames = 0;
        do {
            frame();
            ++frames;
        } while (frames < 100'000 &&
                 !(columnBuilds() > before && viewer->documentView()->isVisible() &&
                   viewer->documentView()->blockCount() > 0));
        return frames;
    }

    // Frames until the whole document is shown; the longest of them.
    double framesUntilWhole()
    {
        double longest = 0;
        QElapsedTimer turn;
        for (int after = 0; after < 3;) {
            turn.start();
            frame();
            longest = std::max(longest, milliseconds(turn));
            after += completed ? 1 : 0;
        }
        return longest;
    }

    // Closes what was opened, and lets the repository's writes land.
    void close()
    {
        if (subject.kind == LibrarySelection::Kind::file) {
            files.close(subject.id);
        } else {
            repository.deleteClip(subject.id);
        }
        drain();
        frame();
    }

    // Lets the repository's writes land.
    void drain()
    {
        while (repository.writer().isDraining())
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    LibraryReadingSource source{model};
    QWidget window;
    DocumentViewer *viewer = nullptr;
    LibrarySelection subject = LibrarySelection::clip({});
    LibrarySelection anchor = LibrarySelection::clip({});
    bool completed = false;
    int opened = 0;
};

// Selecting a file (argument 0) or a clip (1) to its first painted screen with the text on it;
// the counters give the longest frame while the rest is parsed and takes the opening's place,
// the most frames the first screen took (a clip's text is read from the store first), and how
// many blocks the first screen showed of how many.
void OpenMarkdownToFirstScreen(benchmark::State &state)
{
    const auto &text = report(static_cast<int>(state.range(0)));
    const bool clip = state.range(1) == 1;
    Pane pane;
    double longest = 0;
    double firstBlocks = 0;
    double frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pane.open(text, clip);
        const int builds = pane.columnBuilds();
        state.ResumeTiming();
        pane.select();
        frames = std::max(frames, static_cast<double>(pane.framesUntilShown(builds)));
        state.PauseTiming();
        firstBlocks = pane.viewer->documentView()->blockCount();
        longest = std::max(longest, pane.framesUntilWhole());
        pane.close();
        state.ResumeTiming();
    }
    state.counters["longest_frame_after_ms"] = longest;
    state.counters["first_blocks"] = firstBlocks;
    state.counters["frames_to_first_screen"] = frames;
    state.counters["blocks"] = static_cast<double>(ClaudeResponseParser::parse(text).blocks.size());
}
BENCHMARK(OpenMarkdownToFirstScreen)
    ->ArgsProduct({{1, 10}, {0, 1}})
    ->ArgNames({"MB", "clip"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Selecting a plain-text log (argument 0) or a minified JSON file of one line (1), which the
// pane shows as text, to its first painted screen with the text on it; the counter gives the
// longest of the next ten frames.
void OpenPlainTextToFirstScreen(benchmark::State &state)
{
    const int megabytes = static_cast<int>(state.range(0));
    const auto &text = state.range(1) == 1 ? oneLineJson(megabytes) : logText(megabytes);
    Pane pane;
    double longest = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each round's text ends in its own number: the view leaves a text equal to the one
        // it shows as it stands.
        pane.open(text + "\n" + std::to_string(++round), false, ContentFormat::plainText);
        state.ResumeTiming();
        pane.select();
        do {
            pane.frame();
        } while (pane.viewer->textView() == nullptr || !pane.viewer->textView()->isVisible() ||
                 pane.viewer->textView()->document()->characterCount() < 2);
        state.PauseTiming();
        QElapsedTimer turn;
        for (int after = 0; after < 10; ++after) {
            turn.start();
            pane.frame();
            longest = std::max(longest, milliseconds(turn));
        }
        pane.close();
        state.ResumeTiming();
    }
    state.counters["longest_frame_after_ms"] = longest;
}
BENCHMARK(OpenPlainTextToFirstScreen)
    ->ArgsProduct({{1, 8}, {0, 1}})
    ->ArgNames({"MB", "one_line"})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The 10 MB document shown whole, then its scroll bar dragged to the end on every frame
// until every block is measured; the counters give the longest frame, how many there were,
// the frames until the last block was in view and the most block views held at once.
void ScrollToTheEnd(benchmark::State &state)
{
    const auto &text = report(static_cast<int>(state.range(0)));
    const bool clip = state.range(1) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        Pane pane;
        pane.open(text, clip);
        pane.select();
        pane.framesUntilWhole();
        DocumentView *view = pane.viewer->documentView();
        QScrollBar *bar = pane.viewer->findChild<QScrollArea *>()->verticalScrollBar();
        double longest = 0;
        double frames = 0;
        double toLast = 0;
        std::size_t views = 0;
        QElapsedTimer turn;
        state.ResumeTiming();
        while (view->builtCount() < view->blockCount()) {
            turn.start();
            bar->setValue(bar->maximum());
            pane.frame();
            longest = std::max(longest, milliseconds(turn));
            ++frames;
            if (toLast == 0 && view->blockBounds().contains(view->blockCount() - 1)) {
                toLast = frames;
            }
            views = std::max(views, view->blockBounds().views().size());
        }
        state.counters["longest_frame_ms"] = longest;
        state.counters["frames"] = frames;
        state.counters["frames_to_last_block"] = toLast;
        state.counters["most_views"] = static_cast<double>(views);
        state.counters["blocks"] = view->blockCount();
    }
}
BENCHMARK(ScrollToTheEnd)
    ->ArgsProduct({{10}, {0, 1}})
    ->ArgNames({"MB", "clip"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A document view 900 × 1000 in a scroll area, shown.
struct Reader {
    QScrollArea area;
    DocumentView *view;

    Reader()
    {
        new ViewEnvironment(&area);
        view = new DocumentView;
        area.setWidgetResizable(true);
        area.setWidget(view);
        area.resize(900, 1000);
        area.show();
    }
};

// The view's share of showing a document: a parsed 1 MB document to its first painted
// screen.
void ShowParsedMegabyteDocument(benchmark::State &state)
{
    const auto document =
        std::make_shared<const ClaudeDocument>(ClaudeResponseParser::parse(report(1)));
    for (auto _ : state) {
        state.PauseTiming();
        auto reader = std::make_unique<Reader>();
        state.ResumeTiming();
        reader->view->setDocument(document);
        paint(reader->area);
        state.PauseTiming();
        reader.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(ShowParsedMegabyteDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

// An equal document parsed again (another copy) shown again: compared, not rebuilt, painted.
void ShowEqualDocumentAgain(benchmark::State &state)
{
    const auto document = ClaudeResponseParser::parse(report(1));
    Reader reader;
    reader.view->setDocument(document);
    paint(reader.area);
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = std::make_shared<const ClaudeDocument>(document);
        state.ResumeTiming();
        reader.view->setDocument(std::move(copy));
        paint(reader.area);
    }
}
BENCHMARK(ShowEqualDocumentAgain)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The program's symbols and fonts, which the views draw with.
static void initResources()
{
    Q_INIT_RESOURCE(morvane);
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    initResources();
    morvane::BundledFonts::registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
