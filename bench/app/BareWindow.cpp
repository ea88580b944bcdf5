// The anchor of bench/app: a bare Qt Widgets main window, in an executable that links Qt
// Widgets and nothing of Morvane's, so that it loads only what any Qt Widgets program loads.
// It is started the way the benchmark starts the program and notes its first paint the same
// way: the window's paint moments, built from the program's own two small sources
// (PaintMoments, BenchmarkMoments) compiled in here, written to MORVANE_MOMENTS_FILE.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "ui/shell/PaintMoments.hpp"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("A bare Qt Widgets window")));
    // The program's window size.
    window.resize(1080, 680);
    const morvane::PaintMoments moments(window);
    window.show();
    return QApplication::exec();
}
