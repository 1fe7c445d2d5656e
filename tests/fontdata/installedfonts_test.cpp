#include "platform/installedfonts.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QSet>

#include "fontdata/fontdata.h"
#include "printers.h"

using Platform::InstalledFonts;

TEST(InstalledFonts, ListsEachRealFaceOnceInAStableOrder)
{
    const InstalledFonts& fonts = InstalledFonts::instance();
    ASSERT_GT(fonts.FontCount(), 0) << "the build machine has fonts-dejavu-core";
    QSet<QString> seen;
    for (int i = 0; i < fonts.FontCount(); ++i) {
        const QString name = fonts.Font(i);
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(seen.contains(name.toCaseFolded()));
        seen.insert(name.toCaseFolded());
    }
    for (const char* alias : {"Sans Serif", "Serif", "Monospace", "Sans"})
        EXPECT_EQ(fonts.face(QString::fromLatin1(alias)), nullptr) << alias;
    EXPECT_NE(fonts.face(QStringLiteral("dejavu sans bold")), nullptr);
    EXPECT_EQ(fonts.Font(-1), QString());
    EXPECT_EQ(fonts.Font(fonts.FontCount()), QString());

    const auto again = InstalledFonts::readFontconfig();
    ASSERT_EQ(int(again.size()), fonts.FontCount());
    for (int i = 0; i < fonts.FontCount(); ++i)
        EXPECT_EQ(again[size_t(i)].fullName, fonts.Font(i));
}

TEST(InstalledFonts, EveryNameDrawsExactlyItsFace)
{
    const InstalledFonts& fonts = InstalledFonts::instance();
    for (const Platform::InstalledFace& face : fonts.faces()) {
        SCOPED_TRACE(face.fullName.toStdString());
        const QFontInfo info(fonts.qfont(face.fullName));
        // Qt tells apart one family installed by several foundries (say as
        // Type 1 and as OpenType) by a "[foundry]" suffix; the face is the same.
        QString family = info.family();
        if (family.endsWith(QLatin1Char(']')) && family.contains(QLatin1String(" [")))
            family.truncate(family.lastIndexOf(QLatin1String(" [")));
        EXPECT_EQ(family, face.family);
        EXPECT_EQ(info.styleName(), face.style);
    }
}

TEST(InstalledFonts, CatalogueHoldsEveryInstalledFace)
{
    FontData data;
    data.BuildFontFamilies();
    int faces = 0;
    for (const auto& family : data.FFamilies) {
        faces += family->Count();
        for (const QString& font : family->FontNames())
            EXPECT_NE(InstalledFonts::instance().face(font), nullptr) << font.toStdString();
    }
    EXPECT_EQ(faces, InstalledFonts::instance().FontCount());
}
