/*
 * Turns the content area's mouse, wheel, scroll-bar and key input into changes of the view state
 * plus an action for the window to carry out. The map is a grid of 16 by 16 cells, and the pointer
 * and key rules move CellX, CellY and the map's scroll position within it. WheelSteps keeps
 * partial wheel notches between events, at the rate wheelRate gives for the current view.
 */
#include "browser/viewinput.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <Qt>

#include "browser/snapshotview.h"
#include "browser/viewsupport.h"
#include "browser/views.h"
#include "platform/appglobals.h"

namespace Views {

namespace {

constexpr int kHeaderRows = 20;
constexpr int kNotch = 120;

} // namespace

QPoint cellAt(double x, double y, QSize canvas)
{
    // A canvas with no area returns the top-left cell, avoiding a division by zero.
    if (canvas.width() <= 0 || canvas.height() <= 0)
        return {0, 0};
    // Each cell is a sixteenth of the canvas: x = 45 on a 320 px width is 2.25 cells, column 2;
    // points at or past an edge clamp to 0 or 15.
    const int column = int(std::floor(x / (canvas.width() / 16.0)));
    const int row = int(std::floor(y / (canvas.height() / 16.0)));
    return {std::clamp(column, 0, 15), std::clamp(row, 0, 15)};
}

PressAction ContentCV_MouseDown(ViewState& st, double x, double y, QSize canvas, int scrollValue)
{
    if (st.DrawMode == DrawModeMap) {
        const QPoint cell = cellAt(x, y, canvas);
        st.CellX = cell.x();
        st.CellY = cell.y();
        return PressAction::RefreshSelection;
    }
    // Adding the scroll value turns y into a position on the page, so the phrase menu opens only
    // for presses in the page's first 20 pixels.
    if (st.DrawMode == DrawModeSnapshot && y + scrollValue < kHeaderRows)
        return PressAction::PhraseMenu;
    return PressAction::None;
}

QStringList phraseMenuItems()
{
    return {
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
        QStringLiteral("The quick red fox jumped over the lazy brown dog."),
        QStringLiteral("Say this sharply, say this sweetly, say this shortly, say this softly. Say this sixteen times in succession."),
        QStringLiteral("Listen to the local yokel yodel."),
        QStringLiteral("Can you imagine an imaginary menagerie manager imagining managing an imaginary menagerie?"),
        QStringLiteral("Custom..."),
    };
}

bool isCustomPhraseItem(const QString& text)
{
    return text == QStringLiteral("Custom...");
}

std::optional<int> ContentCV_MouseWheel(int value, int maximum, int steps)
{
    if (maximum <= 0)
        return std::nullopt;
    return std::clamp(value + steps, 0, maximum);
}

WheelRate wheelRate(int drawMode, int linesPerNotch, int canvasWidth)
{
    const int lines = std::max(1, linesPerNotch);
    switch (drawMode) {
    case DrawModeMap:
        // The map moves half the lines per notch in rows: 3 lines gives 1.5 rows a notch.
        return {lines, 2};
    case DrawModeSnapshot:
        return {lines * std::max(1, snapshotMetrics(canvasWidth).textSize), 1};
    default:
        return {0, 1};
    }
}

int WheelSteps::take(int angleDelta, WheelRate rate)
{
    // A new rate or a turn the other way drops the leftover, so it never counts against the new
    // direction.
    if (rate != m_rate || (m_pending < 0 && angleDelta > 0) || (m_pending > 0 && angleDelta < 0))
        m_pending = 0;
    m_rate = rate;
    if (rate.perNotch <= 0 || rate.divisor <= 0)
        return 0;
    m_pending += static_cast<long long>(angleDelta) * rate.perNotch;
    // With the map's rate {3, 2} the unit is 240 and each 120 notch adds 360: the first notch
    // yields 1 row leaving 120, the second 2 rows leaving 0. Division truncates toward zero, so an
    // upward leftover stays negative.
    const long long unit = static_cast<long long>(kNotch) * rate.divisor;
    const long long steps = m_pending / unit;
    m_pending -= steps * unit;
    return static_cast<int>(std::clamp<long long>(steps, INT_MIN, INT_MAX));
}

ScrollAction ViewSB_ValueChanged(ViewState& st, int value, int maximum)
{
    switch (st.DrawMode) {
    case DrawModeMap:
        st.ScrollYValue[DrawModeMap] = value;
        return st.mInitialized ? ScrollAction::Refresh : ScrollAction::None;
    case DrawModeSnapshot:
        st.ScrollYValue[DrawModeSnapshot] = value;
        st.ScrollYMax[DrawModeSnapshot] = maximum;
        // Before any snapshot page exists the view must be rendered; after that the kept page only
        // moves to the new offset.
        return st.buffer.isNull() ? ScrollAction::Refresh : ScrollAction::DrawBuffer;
    default:
        return ScrollAction::None;
    }
}

bool SwitchMode(ViewState& st, int mode)
{
    if (mode < DrawModeMap || mode > DrawModeSnapshot || mode == st.DrawMode)
        return false;
    st.DrawMode = mode;
    return true;
}

QString keyText(int qtKey, const QString& text)
{
    switch (qtKey) {
    case Qt::Key_Left: return QString(QChar(KeyLeft));
    case Qt::Key_Right: return QString(QChar(KeyRight));
    case Qt::Key_Up: return QString(QChar(KeyUp));
    case Qt::Key_Down: return QString(QChar(KeyDown));
    case Qt::Key_Tab: return QString(QChar(KeyTab));
    default: return text;
    }
}

KeyResult Event_KeyDown(ViewState& st, const QString& key)
{
    if ((st.DrawMode != DrawModeMap && st.DrawMode != DrawModeTelescope) || key.isEmpty())
        return {};
    const int c = Support::unicodeValue(key);
    switch (c) {
    // Arrows wrap around the grid: left from column 0 goes to column 15.
    case KeyLeft: st.CellX = st.CellX <= 0 ? 15 : st.CellX - 1; return {true, false};
    case KeyRight: st.CellX = st.CellX >= 15 ? 0 : st.CellX + 1; return {true, false};
    case KeyUp: st.CellY = st.CellY <= 0 ? 15 : st.CellY - 1; return {true, false};
    case KeyDown: st.CellY = st.CellY >= 15 ? 0 : st.CellY + 1; return {true, false};
    // Tab is returned unhandled.
    case KeyTab: return {};
    default: break;
    }

    Platform::appLog(key + QString::number(c, 16).toUpper());
    const int index = Support::indexOfCharacter(st, key);
    if (index < 0)
        return {};
    const int row = index / 16;
    int& top = st.ScrollYValue[DrawModeMap];
    const int oldTop = top;
    // The map scrolls just enough for the row to show: index 419 is row 26, so from top 0 the top
    // becomes 11, placing the cell at row 15, column 3.
    if (row < top)
        top = row;
    else if (row > top + 15)
        top = row - 15;
    top = std::clamp(top, 0, std::max(0, st.ScrollYMax[DrawModeMap]));
    st.CellX = index % 16;
    // Clamping top to the scroll range can leave the row outside the sixteen visible rows; CellY
    // is then held to 0–15.
    st.CellY = std::clamp(row - top, 0, 15);
    return {true, top != oldTop};
}

} // namespace Views
