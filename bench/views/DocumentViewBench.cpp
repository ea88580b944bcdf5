// The reading pane's document view on the offscreen platform: a 1 MB Markdown file from
// its text to the first painted screen (parse, column built for the visible area, painted),
// and showing an equal document again.

#include <memory>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>

#include "../support/ReportMarkdown.hpp"
#include "app/settings/ViewEnvironment.hpp"
#include "core/document/ClaudeResponseParser.hpp"
#include "platform/settings/BundledFonts.hpp"
#include "ui/documents/DocumentView.hpp"

namespace {

const std::string &megabyteDocument()
{
    static const std::string text = morvane::bench::reportMarkdown(1'000'000);
    return text;
}

// A reader 900 × 1000 with the view inside, shown.
struct Reader {
    QScrollArea area;
    morvane::DocumentView *view;

    Reader()
    {
        new morvane::ViewEnvironment(&area);
        view = new morvane::DocumentView;
        area.setWidgetResizable(true);
        area.setWidget(view);
        area.resize(900, 1000);
        area.show();
    }

    // Lays out and paints what the reader shows.
    void paint()
    {
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        area.render(&painter);
    }
};

void OpenMegabyteMarkdownToFirstScreen(benchmark::State &state)
{
    const auto &text = megabyteDocument();
    for (auto _ : state) {
        state.PauseTiming();
        auto reader = std::make_unique<Reader>();
        state.ResumeTiming();
        reader->view->setDocument(morvane::ClaudeResponseParser::parse(text));
        reader->paint();
        // Closing the reader is not part of showing it.
        state.PauseTiming();
        reader.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(OpenMegabyteMarkdownToFirstScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

// The view's share of the above, the document already parsed.
void ShowParsedMegabyteDocument(benchmark::State &state)
{
    const auto document = morvane::ClaudeResponseParser::parse(megabyteDocument());
    for (auto _ : state) {
        state.PauseTiming();
        auto reader = std::make_unique<Reader>();
        auto copy = document;
        state.ResumeTiming();
        reader->view->setDocument(std::move(copy));
        reader->paint();
        state.PauseTiming();
        reader.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(ShowParsedMegabyteDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

void ShowEqualDocumentAgain(benchmark::State &state)
{
    const auto document = morvane::ClaudeResponseParser::parse(megabyteDocument());
    Reader reader;
    reader.view->setDocument(document);
    reader.paint();
    for (auto _ : state) {
        reader.view->setDocument(document);
        reader.paint();
    }
}
BENCHMARK(ShowEqualDocumentAgain)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The symbols the rows draw are resources of the interface library, as in the program.
    Q_INIT_RESOURCE(morvane);
    morvane::BundledFonts::registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
