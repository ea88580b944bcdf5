#pragma once

// Turns the inline runs of a block into one styled text: plain text in the block's face,
// strong, emphasis and struck-through runs, code spans and identifiers in the code face on
// their own colours, and links in the accent colour, underlined. The text is only ever
// plain characters with formats: nothing in it is read as markup.

#include <vector>

#include <QList>
#include <QString>
#include <QTextLayout>

#include "core/document/ClaudeDocument.hpp"
#include "core/document/TextDirection.hpp"
#include "ui/documents/DocumentStyle.hpp"

namespace morvane {

struct StyledText {
    struct Link {
        int start = 0;
        int length = 0;
        QString destination;
    };

    QString text;
    QList<QTextLayout::FormatRange> formats;
    std::vector<Link> links;

    void append(const QString &piece, const QTextCharFormat &format);
};

namespace InlineTextRenderer {

struct Style {
    bool isBold = false;
    bool isItalic = false;
    bool isStruckThrough = false;
};

void append(const std::vector<DocumentInline> &inlines, StyledText &target,
            const DocumentStyle &style, TypeRole fonts, double size, FontWeight baseWeight,
            const QColor &baseColor, Style flags, TextDirection direction);

} // namespace InlineTextRenderer

} // namespace morvane
