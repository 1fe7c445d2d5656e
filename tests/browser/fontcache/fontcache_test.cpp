// Run in a process of their own: Qt's font cache lives as long as the
// process, and what one drawing leaves in it is what these tests look for.

#include <QFontInfo>
#include <QPainter>
#include <QProcess>
#include <QRawFont>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "browser/viewsupport.h"
#include "fontpage.h"

using namespace FontPage;

namespace {

// The cells of one row of a page that hold ink, as pictures of their own.
QList<QImage> inkedCells(const QImage& page, int row)
{
    const double cell = kCanvas / 16.0;
    const Views::MapGeometry m = Views::mapGeometry(cell, cell);
    QList<QImage> cells;
    for (int c = 0; c < 16; ++c) {
        const QImage image = page.copy(m.columnLeft[c], int(row * cell), m.columnWidth[c], int(cell));
        if (ViewTest::alphaIn(image, image.rect()) > 0)
            cells << image;
    }
    return cells;
}

QImage freshPage(const QString& face, int row)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.png"));
    QProcess child;
    child.start(QStringLiteral(GLYVORA_FONTCACHE_CHILD), {face, QString::number(row), file});
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return QImage();
    return QImage(file).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

TEST(FontCache, AFaceDrawsItselfAfterABlockItLacks)
{
    ViewTest::ViewEnvironment env;
    for (const QString& face : {kLatinFace, kDevanagariFace})
        ASSERT_TRUE(Platform::InstalledFonts::instance().face(face)) << face.toStdString() << " is not installed";

    // The user's road: a Devanagari face at its own block, then a Latin face
    // picked there, then back to the top.
    Drawer drawer;
    const QImage devanagari = drawer.page(kDevanagariFace, kDevanagariRow);
    const QImage lacking = drawer.page(kLatinFace, kDevanagariRow);
    const QImage latin = drawer.page(kLatinFace, kLatinRow);
    ASSERT_FALSE(latin.isNull());

    // The block the face lacks shows its one missing-glyph box in every
    // letter's cell, not the other face's letters.
    const QList<QImage> letters = inkedCells(lacking, 1); // U+0910 to U+091F
    ASSERT_GE(letters.size(), 8);
    for (const QImage& cell : letters)
        EXPECT_EQ(cell, letters.first());
    EXPECT_NE(lacking, devanagari);

    const QImage fresh = freshPage(kLatinFace, kLatinRow);
    ASSERT_FALSE(fresh.isNull());
    EXPECT_EQ(latin.convertToFormat(QImage::Format_ARGB32_Premultiplied), fresh);
}

TEST(FontCache, EveryViewsFontKeepsItsFaceAfterTextItLacks)
{
    // The telescope and the snapshot draw whole texts, through the painter
    // and through a text layout, at sizes of their own.
    QImage picture(400, 200, QImage::Format_RGB32);
    const QString devanagari = QStringLiteral("\u0915\u093F\u0924\u093E\u092C");
    for (const int size : {23, 41, 97}) {
        SCOPED_TRACE(size);
        {
            const QFont font = Views::fontForName(kLatinFace, size);
            QPainter g(&picture);
            g.setFont(font);
            g.drawText(QPointF(10, 150), devanagari);
            const Views::Support::WrappedText block(devanagari, font, 380, &picture);
            block.draw(g, 10, 60);
        }
        const QFont again = Views::fontForName(kLatinFace, size);
        EXPECT_EQ(QRawFont::fromFont(again).familyName(), kLatinFace);
        EXPECT_EQ(QFontInfo(again).family(), kLatinFace);
    }
}
