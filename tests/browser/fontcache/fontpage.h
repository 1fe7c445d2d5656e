#pragma once

// One page of the character map's glyph grid, drawn the way the window draws
// it: shared by the font-cache test and the fresh process it compares with.

#include <memory>

#include <QImage>
#include <QString>
#include <QStringList>

#include "browser/mapview.h"
#include "browser/views.h"
#include "fontdata/fontdata.h"
#include "platform/installedfonts.h"
#include "platform/textencoding.h"
#include "../viewtestsupport.h"

namespace FontPage {

// Faces the machine has after the project's set-up.
inline const QString kLatinFace = QStringLiteral("Liberation Sans");
inline const QString kDevanagariFace = QStringLiteral("Noto Sans Devanagari Regular");
// Rows of the Unicode table: Basic Latin and Devanagari.
constexpr int kLatinRow = 0x00;
constexpr int kDevanagariRow = 0x90;
// Cells of 21 pixels, every column as wide as the others, and a glyph size
// that no other drawing of the process meets first.
constexpr int kCanvas = 336;

// The Unicode table up to U+0FFF, one character a cell.
inline std::unique_ptr<ViewTest::TestTable> unicodeTable()
{
    QStringList entries;
    for (int code = 0; code < 0x1000; ++code)
        entries << QString(QChar(code));
    return std::make_unique<ViewTest::TestTable>(Platform::EncodingCode::UTF16, 2, entries, QStringLiteral("Unicode"));
}

struct Drawer
{
    std::unique_ptr<FontData> fonts = ViewTest::catalogue({kLatinFace, kDevanagariFace});
    std::unique_ptr<ViewTest::TestTable> table = unicodeTable();
    Views::ViewState st;
    ViewTest::RecordingHost host{QSize(kCanvas, kCanvas)};

    Drawer()
    {
        st.mInitialized = true;
        st.Fonts = fonts.get();
        st.EncW = table.get();
    }

    // The glyph grid of 16 rows from `row` on, in `face`.
    QImage page(const QString& face, int row)
    {
        fonts->ActiveFont(face);
        st.ScrollYValue[Views::DrawModeMap] = row;
        st.RefreshCMap = true;
        Views::DrawCharacterMap(st, host, kCanvas / 16.0, kCanvas / 16.0);
        return st.ChrMap;
    }
};

} // namespace FontPage
