#include "ui/documents/BlockTextView.hpp"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/support/UiApplication.hpp"

namespace morvane {
namespace {

// A listing long enough to be laid out in several pieces: 700 lines, a red run from line
// 250 to line 260 (across the first piece's end), a line spacing and padding as a code
// block has them.
struct Listing {
    static constexpr int lines = 700;
    static constexpr int redFrom = 250;
    static constexpr int redTo = 260;
    StyledText text;
    std::vector<int> lineStarts;

    Listing()
    {
        QTextCharFormat plain;
        plain.setForeground(Qt::black);
        QTextCharFormat red;
        red.setForeground(QColor(255, 0, 0));
        for (int i = 0; i < lines; ++i) {
            lineStarts.push_back(static_cast<int>(text.text.size()));
            const QString line = QString("line %1 MMMM").arg(i, 3, 10, QChar('0'));
            text.append(line, i >= redFrom && i <= redTo ? red : plain);
            if (i + 1 < lines) {
                text.append(QString(QChar::LineSeparator), plain);
            }
        }
    }

    BlockTextView::Options options() const
    {
        BlockTextView::Options options;
        options.wraps = false;
        options.alignment = Qt::AlignLeft | Qt::AlignAbsolute;
        options.lineSpacing = 3;
        options.padding = QMargins(14, 12, 14, 12);
        return options;
    }
};

bool hasRed(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 100 && c.blue() < 100) {
                return true;
            }
        }
    }
    return false;
}

TEST(BlockTextView, ALongTextLaidOutInPiecesReadsAsOneLayout)
{
    test::uiApplication();
    const Listing listing;
    BlockTextView view(listing.text, listing.options());
    const int width = view.sizeHint().width();
    view.resize(width, view.heightForWidth(width));

    // Every line one pitch below the one before, across the pieces' seams, and the height
    // the lines take.
    const double top = view.characterRect(listing.lineStarts[0]).top();
    const double pitch = view.characterRect(listing.lineStarts[1]).top() - top;
    ASSERT_GT(pitch, 3.0);
    for (int i = 0; i < Listing::lines; ++i) {
        EXPECT_NEAR(view.characterRect(listing.lineStarts[i]).top(), top + i * pitch, 0.01)
            << "line " << i;
    }
    const double lineHeight = view.characterRect(listing.lineStarts[0]).height();
    EXPECT_NEAR(view.height(), 12 + 12 + Listing::lines * pitch - 3, 1.0);
    EXPECT_NEAR(lineHeight + 3, pitch, 0.01);

    // A point finds the character drawn there, in any piece: a drag over three characters
    // selects those three.
    const auto drag = [&](QPointF from, QPointF to) {
        QTest::mousePress(&view, Qt::LeftButton, {}, from.toPoint());
        QTest::mouseMove(&view, to.toPoint());
        QTest::mouseRelease(&view, Qt::LeftButton, {}, to.toPoint());
    };
    for (const int i : {0, 255, 256, 257, 511, 512, 699}) {
        const int position = listing.lineStarts[i] + 5;
        const auto at = [&](int p) {
            const QRectF rect = view.characterRect(p);
            return QPointF(rect.left() + 1, rect.center().y());
        };
        drag(at(position), at(position + 3));
        EXPECT_EQ(view.selectedText(), listing.text.text.mid(position, 3)) << "line " << i;
    }

    // A drag across a seam selects what lies between, as the text has it.
    drag(view.characterRect(listing.lineStarts[254]).topLeft() + QPointF(1, 2),
         view.characterRect(listing.lineStarts[258] + 4).topLeft() + QPointF(1, 2));
    EXPECT_EQ(view.selectedText(), "line 254 MMMM\nline 255 MMMM\nline 256 MMMM\nline 257 MMMM\n"
                                   "line");

    // Each piece draws its share of the formats: red where the run lies, in both pieces it
    // crosses, and nowhere after it.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(2, 2)); // no selection drawn
    const QImage image = view.grab().toImage();
    const auto lineArea = [&](int i) {
        return view.characterRect(listing.lineStarts[i]).toAlignedRect().adjusted(0, 0, 60, 0);
    };
    EXPECT_TRUE(hasRed(image, lineArea(250)));
    EXPECT_TRUE(hasRed(image, lineArea(255)));
    EXPECT_TRUE(hasRed(image, lineArea(256)));
    EXPECT_TRUE(hasRed(image, lineArea(260)));
    EXPECT_FALSE(hasRed(image, lineArea(261)));
    EXPECT_FALSE(hasRed(image, lineArea(600)));
}

} // namespace
} // namespace morvane
