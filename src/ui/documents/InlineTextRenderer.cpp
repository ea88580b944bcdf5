/*
 * Walks the tree of inline runs depth first and flattens it into one string, with format ranges
 * and link ranges that point into it. Containers such as strong or emphasis only change the flags
 * handed down to their children; the leaves add characters. Every piece goes through
 * `StyledText::append`, which keeps the ranges in text order and without gaps. Positions count
 * QString's UTF-16 units, not the bytes of the source strings, and include any direction marks
 * added here.
 */
#include "ui/documents/InlineTextRenderer.hpp"

#include <QUrl>

#include "core/shared/Overloaded.hpp"

namespace morvane {

namespace {

// Invisible marks that keep a stretch of text from reordering its surroundings, and the reverse.
const QChar leftToRightIsolate(0x2066);
const QChar rightToLeftIsolate(0x2067);
const QChar popDirectionalIsolate(0x2069);

SrgbColor identifierColor(IdentifierKind kind, const MorvanePalette &palette)
{
    switch (kind) {
    case IdentifierKind::filePath:
        return palette.path;
    case IdentifierKind::gitBranch:
        return palette.branch;
    case IdentifierKind::commitHash:
        return palette.hash;
    case IdentifierKind::shellCommand:
        return palette.command;
    case IdentifierKind::testResult:
        return palette.positive;
    }
    // Reached only by a value outside the listed kinds.
    return palette.textPrimary;
}

// Keeps code left to right within right-to-left text, where the slashes and dots of a path could
// otherwise change places. The marks add two units, so "abc" takes five. Empty text gets no marks,
// so that `append` still drops it.
QString isolated(const std::string &text, TextDirection direction)
{
    QString out = QString::fromStdString(text);
    if (direction == TextDirection::rightToLeft && !out.isEmpty()) {
        out = leftToRightIsolate + out + popDirectionalIsolate;
    }
    return out;
}

} // namespace

// Adds a piece at the end. "ab" and then "cd" in the same format give one range from 0 with length
// 4; in another format, "cd" gets its own range from 2 with length 2.
void StyledText::append(const QString &piece, const QTextCharFormat &format)
{
    if (piece.isEmpty()) {
        return;
    }
    // Neighbouring runs of one format are drawn as one.
    if (!formats.isEmpty() && formats.back().format == format &&
        formats.back().start + formats.back().length == text.size()) {
        formats.back().length += static_cast<int>(piece.size());
    } else {
        formats.append({static_cast<int>(text.size()), static_cast<int>(piece.size()), format});
    }
    // Must come last: both the test and the new range above take the text's old length as the
    // place where the piece starts.
    text += piece;
}

// Adds to whatever `target` already holds, so positions must be taken from its current length. The
// flags come by value, and a link replaces `baseColor` for its children.
void InlineTextRenderer::append(const std::vector<DocumentInline> &inlines, StyledText &target,
                                const DocumentStyle &style, TypeRole fonts, double size,
                                FontWeight baseWeight, const QColor &baseColor, Style flags,
                                TextDirection direction)
{
    const auto textFormat = [&] {
        QTextCharFormat format;
        format.setFont(style.font(fonts, flags.isBold ? FontWeight::semibold : baseWeight, size,
                                  flags.isItalic));
        format.setForeground(baseColor);
        format.setFontStrikeOut(flags.isStruckThrough);
        return format;
    };
    // Code takes none of the surrounding flags: inside strong or struck-through text it keeps its
    // medium weight and has no line through it. It is set one size smaller, so 14 becomes 13.
    const auto codeFormat = [&](const SrgbColor &colour) {
        QTextCharFormat format;
        format.setFont(style.font(TypeRole::mono, FontWeight::medium, size - 1));
        format.setForeground(DocumentStyle::color(colour));
        return format;
    };
    const auto nested = [&](const std::vector<DocumentInline> &children, Style childFlags) {
        append(children, target, style, fonts, size, baseWeight, baseColor, childFlags, direction);
    };

    for (const DocumentInline &run : inlines) {
        std::visit(
            Overloaded{
                [&](const DocumentInline::Text &text) {
                    target.append(QString::fromStdString(text.text), textFormat());
                },
                [&](const DocumentInline::Strong &strong) {
                    // Changed in a copy, so the runs after this one keep the outer flags.
                    Style inner = flags;
                    inner.isBold = true;
                    nested(strong.inlines, inner);
                },
                [&](const DocumentInline::Emphasis &emphasis) {
                    Style inner = flags;
                    inner.isItalic = true;
                    nested(emphasis.inlines, inner);
                },
                [&](const DocumentInline::Strikethrough &struck) {
                    Style inner = flags;
                    inner.isStruckThrough = true;
                    nested(struck.inlines, inner);
                },
                [&](const DocumentInline::Code &code) {
                    QTextCharFormat format =
                        codeFormat(code.kind ? identifierColor(*code.kind, style.palette)
                                             : style.palette.textPrimary);
                    // The raised background is what sets a code span apart from an identifier of
                    // the same kind.
                    format.setBackground(DocumentStyle::color(style.palette.surfaceRaised));
                    target.append(isolated(code.text, direction), format);
                },
                [&](const DocumentInline::Identifier &identifier) {
                    target.append(isolated(identifier.text, direction),
                                  codeFormat(identifierColor(identifier.kind, style.palette)));
                },
                [&](const DocumentInline::Link &link) {
                    // Built apart first, so that the underline can be added to each range whatever
                    // its format; code inside a link keeps its own colour. Links found within
                    // `piece` are not carried over, so only the outer destination counts.
                    StyledText piece;
                    append(link.inlines, piece, style, fonts, size, baseWeight,
                           DocumentStyle::color(style.palette.accent), flags, direction);
                    // Taken before the loop makes the target longer. With 10 units already there,
                    // a link reading "see x" is noted as start 10, length 5, even if its "x" has a
                    // format of its own.
                    const int start = static_cast<int>(target.text.size());
                    for (auto range : piece.formats) {
                        range.format.setFontUnderline(true);
                        range.format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
                        target.append(piece.text.mid(range.start, range.length), range.format);
                    }
                    // Only an address that parses is linked; the rest still looks like one.
                    if (!piece.text.isEmpty() &&
                        QUrl(QString::fromStdString(link.destination), QUrl::StrictMode)
                            .isValid() &&
                        !link.destination.empty()) {
                        target.links.push_back({start, static_cast<int>(piece.text.size()),
                                                QString::fromStdString(link.destination)});
                    }
                },
                [&](const DocumentInline::SoftBreak &) {
                    // A line end in the source only separates words, so it becomes a space in the
                    // surrounding format.
                    target.append(QStringLiteral(" "), textFormat());
                },
                [&](const DocumentInline::LineBreak &) {
                    // A line separator breaks the line inside one layout; in right-to-left
                    // text the running isolate is closed before it and opened again after.
                    const QString lineBreak(QChar::LineSeparator);
                    // Only the break is handled here: the first isolate is not opened, nor the
                    // last one closed, by this function.
                    target.append(direction == TextDirection::rightToLeft
                                      ? popDirectionalIsolate + lineBreak + rightToLeftIsolate
                                      : lineBreak,
                                  textFormat());
                },
            },
            run.value);
    }
}

} // namespace morvane
