#pragma once

// Which program opens Markdown files, and the button that makes it this one. Reads the
// system each time it comes on screen.

#include <QWidget>

class QPushButton;

namespace morvane {

class CaptionText;
class DefaultReader;

class DefaultReaderControl : public QWidget {
    Q_OBJECT

public:
    explicit DefaultReaderControl(DefaultReader *reader, QWidget *parent = nullptr);

    DefaultReader &reader() const { return *m_reader; }
    QPushButton *button() const { return m_button; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    DefaultReader *m_reader;
    CaptionText *m_status;
    QPushButton *m_button;
    CaptionText *m_failure;
};

} // namespace morvane
