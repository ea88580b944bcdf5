#pragma once

// The row under a clip's header: the format menu (the detected format, or the one picked
// by hand), then chips for the source application, the capture time, the counts and the
// sensitive mark.

#include <QWidget>

#include "app/documents/ReadingPaneSource.hpp"

class QMenu;
class QAbstractButton;

namespace morvane {

class MetaChip;

class DocumentMetadataRow : public QWidget {
    Q_OBJECT

public:
    DocumentMetadataRow(ReadingPaneSource &source, const ClipSummary &clip, Date now,
                        QWidget *parent = nullptr);

    QAbstractButton *formatButton() const { return m_formatButton; }
    // The format menu, made anew for each showing.
    QMenu *makeFormatMenu(QWidget *parent);
    const std::vector<MetaChip *> &chips() const { return m_chips; }
    // Says again how long ago the clip was kept, as of `now`.
    void setNow(Date now);

private:
    ReadingPaneSource &m_source;
    Uuid m_clipID;
    Date m_createdAt;
    MetaChip *m_age = nullptr;
    QAbstractButton *m_formatButton;
    std::vector<MetaChip *> m_chips;
};

} // namespace morvane
