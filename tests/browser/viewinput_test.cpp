/*
 * Tests the input arithmetic of the character views, functions over a Views::ViewState: mapping a
 * point to one of the 16 by 16 cells, what a press does in each draw mode, the phrase menu, wheel
 * steps that add up parts of a notch, arrow and typed-character keys, and how scroll positions are
 * kept per view. The calls change the state in place and return a result the caller acts on, such
 * as a PressAction, KeyResult or ScrollAction. ScrollYValue and ScrollYMax hold one slot per draw
 * mode: map at 0, telescope at 1, snapshot at 2.
 */
#include "browser/viewinput.h"

#include <QScrollBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "browser/views.h"
#include "viewtestsupport.h"

using namespace ViewTest;

// Each cell is a sixteenth of the canvas each way: at 320, 320 / 16 = 20, so y 20 starts row 1; at
// 330 by 300 a cell is 20.625 by 18.75, so x 20.6 stays in column 0 and 20.7 moves to column 1.
// Points outside the canvas clamp to the edge cells.
TEST(ViewInput, CellPicking)
{
    struct Case { double x, y; int w, h; int column, row; };
    const Case cases[] = {
        {0, 0, 320, 320, 0, 0},
        {19.9, 20, 320, 320, 0, 1},
        {319, 319, 320, 320, 15, 15}, // last pixel column and row
        {329, 299, 330, 300, 15, 15},
        {20.6, 18.7, 330, 300, 0, 0},
        {20.7, 18.75, 330, 300, 1, 1},
        {-3, 400, 320, 320, 0, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2 in %3x%4").arg(c.x).arg(c.y).arg(c.w).arg(c.h).toStdString());
        EXPECT_EQ(Views::cellAt(c.x, c.y, QSize(c.w, c.h)), QPoint(c.column, c.row));
    }
}

TEST(ViewInput, PressSelectsACellOrOpensThePhraseMenu)
{
    Views::ViewState st;
    st.CellX = st.CellY = 7;
    // At 20 pixels a cell, 45, 65 falls in column 2, row 3.
    EXPECT_EQ(Views::ContentCV_MouseDown(st, 45, 65, {320, 320}, 0), Views::PressAction::RefreshSelection);
    EXPECT_EQ(QPoint(st.CellX, st.CellY), QPoint(2, 3));

    st.DrawMode = Views::DrawModeTelescope;
    EXPECT_EQ(Views::ContentCV_MouseDown(st, 5, 5, {320, 320}, 0), Views::PressAction::None);

    // In the snapshot a press opens the phrase menu only while y plus the scroll offset stays
    // below 20: 19 + 0 and 9 + 10 do, while 20 + 0, 10 + 10 and 0 + 20 do not.
    st.DrawMode = Views::DrawModeSnapshot;
    struct Case { double y; int scroll; Views::PressAction action; };
    const Case cases[] = {
        {19, 0, Views::PressAction::PhraseMenu},
        {20, 0, Views::PressAction::None},
        {9, 10, Views::PressAction::PhraseMenu},
        {10, 10, Views::PressAction::None},
        {0, 20, Views::PressAction::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("y %1 scrolled %2").arg(c.y).arg(c.scroll).toStdString());
        EXPECT_EQ(Views::ContentCV_MouseDown(st, 100, c.y, {320, 320}, c.scroll), c.action);
    }
    // Neither the telescope press nor the snapshot presses moved the selection.
    EXPECT_EQ(QPoint(st.CellX, st.CellY), QPoint(2, 3));
}

TEST(ViewInput, PhraseMenuItems)
{
    // Only the first, second and fifth texts are pinned; the sixth is the entry recognised as
    // custom and the fourth is not.
    const QStringList items = Views::phraseMenuItems();
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items[0], QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"));
    EXPECT_EQ(items[1], QStringLiteral("The quick red fox jumped over the lazy brown dog."));
    EXPECT_EQ(items[4], QStringLiteral("Can you imagine an imaginary menagerie manager imagining managing an imaginary menagerie?"));
    EXPECT_TRUE(Views::isCustomPhraseItem(items[5]));
    EXPECT_FALSE(Views::isCustomPhraseItem(items[3]));
}

TEST(ViewInput, WheelArithmetic)
{
    struct Case { int value, maximum, steps; std::optional<int> result; };
    // The result is value plus steps, clamped to 0 and maximum; with a maximum of 0 there is
    // nothing to scroll and no value comes back.
    const Case cases[] = {
        {5, 10, 0, 5},
        {5, 10, -1, 4},
        {9, 10, 6, 10}, // clamped to the maximum
        {1, 10, -8, 0}, // and to 0
        {0, 0, 6, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("value %1 steps %2").arg(c.value).arg(c.steps).toStdString());
        EXPECT_EQ(Views::ContentCV_MouseWheel(c.value, c.maximum, c.steps), c.result);
    }

    // Rows of the map: half the lines per notch; pixels of the snapshot: the
    // lines per notch times the phrase size (canvas width / 16).
    EXPECT_EQ(Views::wheelRate(Views::DrawModeMap, 3, 320), (Views::WheelRate{3, 2}));
    // 320 / 16 = 20 pixels per line, times 3 lines gives 60; at width 640 one line is 40 pixels.
    EXPECT_EQ(Views::wheelRate(Views::DrawModeSnapshot, 3, 320), (Views::WheelRate{60, 1}));
    EXPECT_EQ(Views::wheelRate(Views::DrawModeSnapshot, 1, 640), (Views::WheelRate{40, 1}));
    // The telescope does not scroll, so its rate moves nothing per notch.
    EXPECT_EQ(Views::wheelRate(Views::DrawModeTelescope, 3, 320).perNotch, 0);
}

TEST(ViewInput, WheelStepsAddUpPartsOfANotch)
{
    // Notches of 120, a notch in three parts of 40, in eight of 15: each
    // event sequence of one notch moves the same, whatever its parts.
    struct Case { int linesPerNotch; int part; int mapRowsPerTwoNotches; };
    // Two notches are summed for the map, because at one line per notch a single notch makes half
    // a row; one notch is summed for the snapshot, which should move linesPerNotch * 20 pixels.
    const Case cases[] = {{3, 120, 3}, {3, 40, 3}, {3, 15, 3}, {1, 120, 1}, {1, 40, 1}, {1, 15, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 lines, parts of %2").arg(c.linesPerNotch).arg(c.part).toStdString());
        const Views::WheelRate map = Views::wheelRate(Views::DrawModeMap, c.linesPerNotch, 320);
        // The same WheelSteps carries on from the map rate to the snapshot rate, so a leftover
        // from the map must not leak into the pixel sum.
        Views::WheelSteps steps;
        int rows = 0;
        for (int i = 0; i < 2 * 120 / c.part; ++i)
            rows += steps.take(c.part, map);
        EXPECT_EQ(rows, c.mapRowsPerTwoNotches);

        const Views::WheelRate page = Views::wheelRate(Views::DrawModeSnapshot, c.linesPerNotch, 320);
        int pixels = 0;
        for (int i = 0; i < 120 / c.part; ++i)
            pixels -= steps.take(-c.part, page);
        EXPECT_EQ(pixels, c.linesPerNotch * 20);
    }

    // One line per notch: the first half row is kept, not dropped.
    Views::WheelSteps steps;
    const Views::WheelRate oneLine = Views::wheelRate(Views::DrawModeMap, 1, 320);
    // The first notch leaves half a row pending and moves nothing; the second completes it.
    EXPECT_EQ(steps.take(120, oneLine), 0);
    EXPECT_EQ(steps.take(120, oneLine), 1);
    // Turning the other way drops what was kept for the first direction.
    EXPECT_EQ(steps.take(120, oneLine), 0);
    // The third notch left a half row pending; turning back drops it and starts a new half, so
    // only the second notch up moves a row.
    EXPECT_EQ(steps.take(-120, oneLine), 0);
    EXPECT_EQ(steps.take(-120, oneLine), -1);
    // So does another rate: a part of a map row is no part of a pixel.
    EXPECT_EQ(steps.take(-120, oneLine), 0);
    // The half row pending from the third notch up is not turned into pixels, and 1/120 of a notch
    // at 20 pixels is not a whole pixel either.
    EXPECT_EQ(steps.take(-1, Views::wheelRate(Views::DrawModeSnapshot, 1, 320)), 0);
}

TEST(ViewInput, ArrowKeysWrapWithinTheGrid)
{
    // Offset 4 must survive every arrow, since arrows only move the selection and wrap within the
    // 16 by 16 grid.
    Views::ViewState st;
    st.ScrollYValue[0] = 4;
    struct Case { char16_t key; int x0, y0, x1, y1; };
    const Case cases[] = {
        {Views::KeyLeft, 0, 3, 15, 3}, {Views::KeyLeft, 5, 3, 4, 3},
        {Views::KeyRight, 15, 3, 0, 3}, {Views::KeyUp, 2, 0, 2, 15},
        {Views::KeyDown, 2, 15, 2, 0}, {Views::KeyDown, 2, 7, 2, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.key));
        st.CellX = c.x0;
        st.CellY = c.y0;
        const Views::KeyResult r = Views::Event_KeyDown(st, QString(QChar(c.key)));
        EXPECT_TRUE(r.handled);
        EXPECT_FALSE(r.forceMap);
        EXPECT_EQ(QPoint(st.CellX, st.CellY), QPoint(c.x1, c.y1));
        EXPECT_EQ(st.ScrollYValue[0], 4); // never scrolls
    }
    // Tab is not handled, and in the snapshot the arrows are not handled either.
    EXPECT_FALSE(Views::Event_KeyDown(st, QString(QChar(Views::KeyTab))).handled);
    st.DrawMode = Views::DrawModeSnapshot;
    EXPECT_FALSE(Views::Event_KeyDown(st, QString(QChar(Views::KeyLeft))).handled);
    // Arrow keys carry no text, so keyText turns them into the view's own key characters; other
    // keys keep their text.
    EXPECT_EQ(Views::keyText(Qt::Key_Up, QString()), QString(QChar(Views::KeyUp)));
    EXPECT_EQ(Views::keyText(Qt::Key_A, QStringLiteral("a")), QStringLiteral("a"));
}

TEST(ViewInput, TypedCharacterSelectsItsEntry)
{
    ViewEnvironment env;
    auto latin = TestTable::latin1();
    Views::ViewState st;
    // In a Latin-1 table "A" is code 65: column 65 % 16 = 1, row 65 / 16 = 4.
    st.EncW = latin.get();
    EXPECT_TRUE(Views::Event_KeyDown(st, QStringLiteral("A")).handled);
    EXPECT_EQ(QPoint(st.CellX, st.CellY), QPoint(1, 4));

    // A table whose index is not the code: 40 rows, "€" at index 37 * 16 + 2
    // and "a" at index 3.
    QStringList entries;
    for (int i = 0; i < 40 * 16; ++i)
        entries << QString(QChar(0x4E00 + i));
    entries[37 * 16 + 2] = QStringLiteral("\u20AC");
    entries[3] = QStringLiteral("a");
    TestTable wide(Platform::EncodingCode::UTF16, 2, entries);
    st.EncW = &wide;
    // 40 rows of which 16 are visible, so the top row ranges over 0 to 24.
    st.ScrollYMax[0] = 40 - 16;

    struct Case { const char16_t* key; int top0; int top1, x, y; bool scrolled; };
    // The euro sign is on row 37: from top 0 the view scrolls until it is the last visible row,
    // top 37 - 15 = 22, cell row 15; from top 24 it already shows at row 37 - 24 = 13; "a" on row
    // 0 takes the top back to 0. forceMap is set exactly when the top row changed.
    const Case cases[] = {
        {u"\u20AC", 0, 22, 2, 15, true},  // scrolls down just enough
        {u"\u20AC", 24, 24, 2, 13, false}, // already on screen
        {u"a", 24, 0, 3, 0, true},          // scrolls up to its row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.key).toStdString());
        st.ScrollYValue[0] = c.top0;
        const Views::KeyResult r = Views::Event_KeyDown(st, QString::fromUtf16(c.key));
        EXPECT_TRUE(r.handled);
        EXPECT_EQ(r.forceMap, c.scrolled);
        EXPECT_EQ(st.ScrollYValue[0], c.top1);
        EXPECT_EQ(QPoint(st.CellX, st.CellY), QPoint(c.x, c.y));
    }

    // A character the table lacks changes nothing.
    const Views::KeyResult r = Views::Event_KeyDown(st, QStringLiteral("Z"));
    // The cell stays where the last case left it.
    EXPECT_FALSE(r.handled);
    EXPECT_EQ(QPoint(st.CellX, st.CellY), QPoint(3, 0));
}

// A letter selects its own cell before one that holds it with a point, and
// a cell that starts with a character is found when none holds it alone.
TEST(ViewInput, TypedLetterSelectsItsOwnCellBeforeOneWithAPoint)
{
    ViewEnvironment env;
    QStringList entries;
    for (int i = 0; i < 256; ++i)
        entries << QString(QChar(i));
    // Entry 0x81 starts with U+05F2 and goes on with a point, 0xC0 holds U+05DC with a point, and
    // 0xEC holds U+05DC alone.
    entries[0x81] = QStringLiteral("\u05F2\u05B7");
    entries[0xC0] = QStringLiteral("\u05DC\u05B9");
    entries[0xEC] = QStringLiteral("\u05DC");
    TestTable table(Platform::EncodingCode::MacHebrew, 1, entries);
    // The same expectations are run on the Mac Hebrew encoding itself, not only on the hand-built
    // table.
    const EncodingWrapper hebrew(Platform::EncodingCode::MacHebrew);

    struct Case { const EncodingWrapper* table; char16_t key; int code; };
    const Case cases[] = {
        {&table, 0x05DC, 0xEC},
        {&table, 0x05F2, 0x81},
        {&hebrew, 0x05DC, 0xEC},
        {&hebrew, 0x05F2, 0x81},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.key));
        Views::ViewState st;
        st.EncW = c.table;
        EXPECT_TRUE(Views::Event_KeyDown(st, QString(QChar(c.key))).handled);
        // The expected cell follows from the code: 0xEC is column 12, row 14; 0x81 is column 1,
        // row 8.
        EXPECT_EQ(QPoint(st.CellX, st.CellY), QPoint(c.code % 16, c.code / 16));
    }
}

TEST(ViewInput, ScrollValueChangesPerView)
{
    Views::ViewState st;
    // The map's value is stored even before the window is built, but no redraw is asked for until
    // mInitialized is set.
    EXPECT_EQ(Views::ViewSB_ValueChanged(st, 5, 9), Views::ScrollAction::None); // map, not built
    EXPECT_EQ(st.ScrollYValue[0], 5);
    st.mInitialized = true;
    EXPECT_EQ(Views::ViewSB_ValueChanged(st, 6, 9), Views::ScrollAction::Refresh);
    // The maximum passed in is not stored for the map.
    EXPECT_EQ(st.ScrollYMax[0], 0); // the map's range belongs to the encoding

    st.DrawMode = Views::DrawModeTelescope;
    // The telescope keeps no scroll position: nothing is stored and nothing is drawn.
    EXPECT_EQ(Views::ViewSB_ValueChanged(st, 3, 9), Views::ScrollAction::None);
    EXPECT_EQ(st.ScrollYValue[1], 0);

    st.DrawMode = Views::DrawModeSnapshot;
    // Without a buffer the snapshot asks for a Refresh; once a buffer exists it asks for
    // DrawBuffer instead, and both value and maximum are stored.
    EXPECT_EQ(Views::ViewSB_ValueChanged(st, 30, 80), Views::ScrollAction::Refresh);
    st.buffer = QImage(4, 4, QImage::Format_RGB32);
    EXPECT_EQ(Views::ViewSB_ValueChanged(st, 31, 80), Views::ScrollAction::DrawBuffer);
    EXPECT_EQ(st.ScrollYValue[2], 31);
    EXPECT_EQ(st.ScrollYMax[2], 80);
}

// Each view comes back with its own position: loading the bar never lets one
// view's range clamp the other's value, and never raises the handler.
TEST(ViewInput, SwitchingViewsKeepsEachScrollState)
{
    Views::ViewState st;
    st.ScrollYMax = {4000, 0, 120};
    st.ScrollYValue = {500, 0, 100};
    QScrollBar bar(Qt::Vertical);
    QSignalSpy changes(&bar, &QScrollBar::valueChanged);
    // The bar starts on the map's range and value.
    Views::loadScrollBar(st, bar);
    EXPECT_EQ(bar.value(), 500);

    struct Step { int mode; bool switched; int value, maximum; };
    // Switching to the current mode returns false and leaves the bar; modes 3 and -1 are refused;
    // each real switch reloads the new view's saved value and maximum.
    const Step steps[] = {
        {2, true, 100, 120}, {2, false, 100, 120}, {1, true, 0, 0},
        {0, true, 500, 4000}, {2, true, 100, 120}, {0, true, 500, 4000}, {3, false, 500, 4000}, {-1, false, 500, 4000},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.mode);
        const bool switched = Views::SwitchMode(st, s.mode);
        EXPECT_EQ(switched, s.switched);
        if (switched)
            Views::loadScrollBar(st, bar);
        EXPECT_EQ(bar.value(), s.value);
        EXPECT_EQ(bar.maximum(), s.maximum);
    }
    // loadScrollBar never raised valueChanged, so no handler could write one view's clamped value
    // into another view's slot.
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(st.ScrollYValue, (std::array<int, 3>{500, 0, 100}));
    EXPECT_EQ(st.ScrollYMax, (std::array<int, 3>{4000, 0, 120}));
}
