#pragma once

// Makes a widget (the main window's content) a drop target for files: drags of local files
// anywhere over it, its children included, go to a `FileDropDelegate`, and the
// `FileDropOverlay` covers the widget, fading in and out over 0.14 s, whenever the verdict is
// not inactive. Other drags (text, web links) reach the children as before.
//
//     new FileDropArea(content, open, reject); // owned by `content`
//
// `open` gets the paths of the openable files, `reject` the message for the failure banner.

#include <QObject>
#include <QPointer>

#include "app/files/FileDropDelegate.hpp"

class QVariantAnimation;
class QWidget;

namespace morvane {

class FileDropOverlay;

class FileDropArea final : public QObject {
    Q_OBJECT

public:
    // `open` receives the openable files of a drop, `reject` the message of a drop that
    // opens nothing. The area is a child of `host`.
    FileDropArea(QWidget *host, FileDropDelegate::Open open, FileDropDelegate::Reject reject);
    ~FileDropArea() override;

    FileDropDelegate &delegate() { return *m_delegate; }
    FileDropOverlay *overlay() const { return m_overlay; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isInsideHost(QObject *object) const;
    void follow();

    QWidget *m_host;
    FileDropDelegate *m_delegate;
    QPointer<FileDropOverlay> m_overlay;
    QVariantAnimation *m_fade;
};

} // namespace morvane
