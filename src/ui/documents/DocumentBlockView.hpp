#pragma once

// The view of one block of a document, chosen by its kind: headings, paragraphs, quotes and
// rules are built here, code blocks by CodeBlockView, lists and tables by their own builders.
// Every block that holds text lays itself out in its own direction.

#include <vector>

#include <QColor>
#include <QWidget>

#include "core/document/ClaudeDocument.hpp"
#include "ui/documents/DocumentStyle.hpp"
#include "ui/documents/InlineTextRenderer.hpp"

namespace morvane::DocumentBlockView {

QWidget *make(const DocumentBlock &block, const DocumentStyle &style, QWidget *parent = nullptr);

// A text block's text: the inlines in the role's face, the select-all ground when the
// document is all selected, and isolate marks around right-to-left text.
StyledText blockText(const std::vector<DocumentInline> &inlines, const DocumentStyle &style,
                     TypeRole role, double size, FontWeight weight, const QColor &baseColor,
                     TextDirection direction);

// Lists and tables.
QWidget *listView(const DocumentList &list, const DocumentStyle &style, QWidget *parent);
QWidget *tableView(const DocumentTable &table, const DocumentStyle &style, QWidget *parent);

// A column of child blocks `spacing` apart (quote children, list item blocks).
QWidget *column(const std::vector<DocumentBlock> &blocks, const DocumentStyle &style,
                double spacing, QWidget *parent);

// Lays a row out right to left or left to right.
void setDirection(QWidget *widget, TextDirection direction);

} // namespace morvane::DocumentBlockView
