#include "browser/mapview.h"

#include <cmath>

#include <QPainter>

#include "browser/views.h"
#include "browser/viewsupport.h"

namespace Views {

namespace {

const QColor kBackground(0xFF, 0xFF, 0xFF);
const QColor kSelection(0xAA, 0xCC, 0xEE);
const QColor kGrid(0xCC, 0xCC, 0xCC);

int roundToInt(double v)
{
    return int(std::lround(v));
}

} // namespace

MapGeometry mapGeometry(double cellWidth, double cellHeight, const std::function<void()>& afterColumn)
{
    MapGeometry m;
    m.cellWidth = cellWidth;
    m.cellHeight = cellHeight;
    m.textSize = float(cellHeight * 0.75);
    for (int i = 0; i < 16; ++i)
        m.baseline[i] = int((i + 0.75) * cellHeight);
    m.columnLeft[0] = 0;
    m.columnWidth[0] = roundToInt(cellWidth);
    for (int i = 1; i < 16; ++i) {
        m.columnLeft[i] = int(i * cellWidth);
        m.columnWidth[i] = int((i + 1) * cellWidth - i * cellWidth);
        if (afterColumn)
            afterColumn();
    }
    return m;
}

bool isSkippedCode(int code)
{
    return (code >= 0 && code <= 32) || (code >= 127 && code <= 159) || code == 0xFFFD;
}

void DrawMode_Map(ViewState& st, ViewHost& host, QPainter& g)
{
    if (!g.isActive() || !g.device())
        return;
    const QSize size = Support::logicalSize(*g.device());
    const int w = size.width();
    const int h = size.height();
    const double cw = w / 16.0;
    const double ch = h / 16.0;

    g.fillRect(0, 0, w, h, kBackground);
    g.fillRect(roundToInt(st.CellX * cw), roundToInt(st.CellY * ch), roundToInt(cw), roundToInt(ch), kSelection);

    // A grid drawn for another screen scale is rebuilt like one of another size.
    if (st.RefreshCMap || st.ChrMap.isNull() || Support::logicalSize(st.ChrMap) != size
        || st.ChrMap.devicePixelRatio() != host.pictureScale())
        DrawCharacterMap(st, host, cw, ch);
    if (st.StopThread)
        return;

    g.drawImage(0, 0, st.ChrMap);

    if (!Support::gridLines())
        return;
    for (int i = 1; i <= 15; ++i) {
        g.fillRect(int(i * cw), 0, 1, h, kGrid);
        g.fillRect(0, int(i * ch), w, 1, kGrid);
    }
}

void DrawCharacterMap(ViewState& st, ViewHost& host, double cellWidth, double cellHeight)
{
    if (st.StopThread)
        return;

    // The grid is taken as valid from here on; a new invalidation during the
    // build sets the flag again and is kept. Any way out but a stored grid
    // (a stop, or the thread unwound at a yield) leaves the cache invalid.
    struct Invalidation
    {
        ViewState& st;
        const bool invalidated = st.RefreshCMap;
        bool stored = false;
        explicit Invalidation(ViewState& state) : st(state) { st.RefreshCMap = false; }
        ~Invalidation()
        {
            if (!stored)
                st.RefreshCMap = st.RefreshCMap || invalidated;
        }
    } invalidation(st);

    // Transparent except for the glyphs, so that drawing it leaves them alone.
    QImage picture = Support::scaledImage(host.canvasSize(), host.pictureScale(), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) {
        st.StopThread = true;
        return;
    }
    picture.fill(Qt::transparent);

    const MapGeometry geometry = mapGeometry(cellWidth, cellHeight, [] { yieldNow(); });

    QPainter mask(&picture);
    const QFont font = fontForName(Support::activeFontName(st), int(geometry.textSize));
    mask.setFont(font);
    mask.setPen(Qt::black);
    const Support::FaceGlyphs glyphs(font, &picture);

    for (int r = 0; r < 16; ++r) {
        if (st.StopThread)
            return;
        const int baseline = geometry.baseline[r];
        for (int c = 0; c < 16; ++c) {
            const QString entry = Support::displayValue(st, (st.ScrollYValue[DrawModeMap] + r) * 16 + c);
            if (!entry.isEmpty() && !isSkippedCode(Support::unicodeValue(entry))) {
                glyphs.drawCentred(mask, geometry.columnLeft[c], geometry.columnWidth[c], baseline, entry);
            }
            yieldNow();
        }
        yieldNow();
    }
    mask.end();

    // A restart asked for during the last row's yields: the grid may already
    // be stale, so it is dropped like any stopped build.
    if (st.StopThread)
        return;
    st.ChrMap = picture;
    invalidation.stored = true;
}

} // namespace Views
