#pragma once

#include <QObject>

class QWidget;

namespace morvane {

// Notes the moment "painted" (BenchmarkMoments) each time the window's contents were
// painted and handed to the window system. Made only when a benchmark asks for moments.
class PaintMoments final : public QObject {
public:
    // Watches `window`'s events through the application; `window` must outlive it.
    explicit PaintMoments(QWidget &window);
    ~PaintMoments() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_window;
    int m_paints = 0;
    bool m_delivering = false;
};

} // namespace morvane
