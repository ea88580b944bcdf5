#include "FuzzTarget.hpp"

#include <QByteArray>
#include <QMimeData>

#include "app/files/FileDropDelegate.hpp"

using namespace morvane;

// The path list of a drag ("text/uri-list"), as another program offers it, and the verdict
// on it.
MORVANE_FUZZ_TARGET(file_drop)
{
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"),
                 QByteArray(input.data(), static_cast<qsizetype>(input.size())));
    const auto urls = FileDropDelegate::droppedURLs(data);
    FileDropTarget::state(urls);
    FileDropTarget::openable(urls);
    FileDropTarget::rejection(urls);
}
