#pragma once

// A parsed document drawn as a column of block views, 21 apart at the standard type
// settings. The column is built lazily: the blocks of the first screen at once, the rest a
// few at a time while the program is idle, with an estimate standing in for the height of
// those not built yet. Each top-level block publishes its bounds under its index. Setting
// an equal document keeps the column as it is.

#include <functional>
#include <string>
#include <vector>

#include <QUrl>
#include <QWidget>

#include "core/document/ClaudeDocument.hpp"
#include "core/document/SharedDocument.hpp"
#include "ui/documents/DocumentStyle.hpp"
#include "ui/shared/BlockBounds.hpp"

namespace morvane {

class EnvironmentFollower;

class DocumentView : public QWidget {
    Q_OBJECT

public:
    explicit DocumentView(QWidget *parent = nullptr);

    // An equal document changes nothing: the built blocks stay. The same shared document
    // again is known equal without a comparison.
    void setDocument(SharedDocument document);
    void setDocument(ClaudeDocument document);
    const ClaudeDocument &document() const { return *m_document; }

    void setOnCopyCode(std::function<void(const std::string &)> onCopyCode);
    // Opens a link address; the default hands it to the desktop.
    void setOnOpenLink(std::function<void(const QUrl &)> onOpenLink);
    // The direction a block takes when its own text cannot decide.
    void setDocumentDirection(TextDirection direction);
    // Paints every text run of the document as selected.
    void setEverythingSelected(bool selected);

    // The gap between blocks.
    double spacing() const;
    int blockCount() const { return static_cast<int>(m_document->blocks.size()); }
    int builtCount() const { return m_built; }
    // How many times the column was started afresh (a new document or look).
    int columnBuilds() const { return m_columnBuilds; }
    // The view of a top-level block, built (with every block before it) when needed.
    QWidget *blockView(int index);
    void buildAll();
    // The bounds of the top-level blocks built so far, by index.
    const BlockBounds &blockBounds() const { return m_bounds; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    // Blocks were built or moved: the published bounds changed.
    void blocksChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Builds the column again; the first `kept` built views stay (their blocks unchanged).
    void restart(int kept = 0);
    DocumentStyle makeStyle() const;
    // Builds blocks until the column reaches `height` or `count` more blocks are built.
    void build(double height, int count);
    void buildLater();
    void place(int from);
    double layoutWidth() const;
    double visibleHeight() const;
    void estimate(double width);
    double estimateHeight(const DocumentBlock &block, double width) const;

    SharedDocument m_document;
    DocumentStyle m_style;
    std::function<void(const std::string &)> m_onCopyCode;
    std::function<void(const QUrl &)> m_onOpenLink;
    TextDirection m_direction = TextDirection::leftToRight;
    bool m_everythingSelected = false;
    EnvironmentFollower *m_environment;

    std::vector<QWidget *> m_views;
    // The built blocks' bounds, added to as blocks are built: a long document's column
    // need not be walked each time a few more blocks are built.
    BlockBounds m_bounds;
    std::vector<double> m_tops;
    int m_built = 0;
    double m_builtBottom = 0;
    int m_columnBuilds = 0;
    unsigned m_generation = 0;
    bool m_buildQueued = false;

    std::vector<double> m_estimates;
    double m_estimateWidth = -1;
    double m_unbuiltEstimate = 0;
    int m_height = 0;
    bool m_placing = false;
};

} // namespace morvane
