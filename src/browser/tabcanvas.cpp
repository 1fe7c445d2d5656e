/*
 * Draws a strip of overlapping slanted tabs and turns left-button releases into a chosen index.
 * Each caption is rendered once into its own masked picture, and ZonesFor spreads the pictures'
 * widths over the strip's width into hit zones that CalcZones stores. rebuildBuffer composes the
 * bottom band, the tabs from right to left, a dark veil and then the active tab into mBuffer.
 * paintEvent copies that buffer, rebuilding it first when mBufferStale is set or the size or
 * device pixel ratio no longer matches. Changes mark the buffer stale rather than drawing.
 */
#include "browser/tabcanvas.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QtMath>

#include "browser/imageextends.h"
#include "browser/viewsupport.h"

namespace {

constexpr int TabHeight = 19;
constexpr int TabExtraWidth = 28;
constexpr int CaptionX = 8;
constexpr int CaptionBaseline = 14;
constexpr int TabTop = 2;
// Inactive tabs are drawn this many rows shorter than the active one, which alone is drawn at full
// height.
constexpr int InactiveRowsHidden = 2;
constexpr int FirstZoneLeft = 4;
constexpr int WidthReserve = 14;
constexpr int StripMargin = 20;
constexpr int LeastOverlap = 12;
// Rows of the shaded band along the bottom edge; the dimming veil stops above them.
constexpr int BandRows = 5;
constexpr int LumaDark = 96;
constexpr int LumaMiddle = 144;
constexpr int LumaLight = 240;
// The dimming over the inactive tabs: black at the opacity of a &cDDDDDD mask.
constexpr int ShadeAlpha = 255 - 0xDD;

QColor fillColour(const QWidget& w)
{
    return w.palette().color(QPalette::Window);
}

QColor bevelColour(const QWidget& w)
{
    return w.palette().color(QPalette::Light);
}

} // namespace

TabCanvas::TabCanvas(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Holds because paintEvent covers the whole widget with mBuffer, so Qt need not clear it
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TabCanvas::~TabCanvas() = default;

QFont TabCanvas::CaptionFont()
{
    // Some platforms report a "smallest readable" font larger than the
    // general one; never let the captions grow past the interface font.
    const QFont small = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
    const QFont general = QApplication::font();
    if (small.pointSizeF() > 0 && general.pointSizeF() > 0 && small.pointSizeF() > general.pointSizeF())
        return general;
    return small;
}

void TabCanvas::AppendTab(const QString& caption)
{
    mCaptions.push_back(caption);
    mTabs.push_back(RenderTab(caption));
    // Zones are recomputed at once so that a release before the next paint can hit the new tab.
    CalcZones();
    mBufferStale = true;
}

void TabCanvas::Value(int index)
{
    // A damaged stored view mode can be negative; it must never index a tab.
    if (index < 0 || index >= TabCount())
        return;
    mActiveTab = index;
    // Update repaints synchronously, so the strip already shows the new tab when ValueChanged's
    // receivers run.
    Update();
    emit ValueChanged(index);
}

int TabCanvas::ActiveTab() const
{
    return mActiveTab;
}

void TabCanvas::Update()
{
    mBufferStale = true;
    repaint();
}

int TabCanvas::TabCount() const
{
    return static_cast<int>(mTabs.size());
}

QImage TabCanvas::TabPicture(int i) const
{
    return (i >= 0 && i < TabCount()) ? mTabs[static_cast<size_t>(i)] : QImage();
}

TabCanvas::Zone TabCanvas::ZoneOf(int i) const
{
    if (i < 0 || i >= TabCount() || static_cast<size_t>(i) >= zoneOffset.size())
        return {};
    return {zoneOffset[static_cast<size_t>(i)], zoneWidth[static_cast<size_t>(i)]};
}

std::vector<TabCanvas::Zone> TabCanvas::ZonesFor(const std::vector<int>& tabWidths, int stripWidth)
{
    std::vector<Zone> zones;
    if (tabWidths.empty())
        return zones;
    const int n = static_cast<int>(tabWidths.size());
    int total = WidthReserve;
    for (int w : tabWidths)
        total += w;
    const int avail = stripWidth - StripMargin;
    // Example: widths 100, 100, 100 in a strip 200 wide give total 314 and avail 180, so overlap
    // is 134 / 3 = 44 (truncated) and the zones are {4,56}, {60,56}, {116,56}. In a wide strip the
    // overlap stays 12.
    int overlap = total > avail ? (total - avail) / n : 0;
    if (overlap < LeastOverlap)
        overlap = LeastOverlap;
    zones.reserve(tabWidths.size());
    int offset = FirstZoneLeft;
    for (int w : tabWidths) {
        // Each zone ends where the next begins, and with inclusive ends the two share that pixel;
        // the last zone is shortened by the overlap too.
        zones.push_back({offset, w - overlap});
        offset += w - overlap;
    }
    return zones;
}

QImage TabCanvas::RenderTab(const QString& caption) const
{
    const QFont font = CaptionFont();
    // Caption width is truncated to whole pixels before the fixed extra width is added.
    const int cw = static_cast<int>(QFontMetricsF(font).horizontalAdvance(caption));
    const int w = cw + TabExtraWidth;
    const int h = TabHeight;
    const qreal scale = pictureScale();

    QImage tab = Views::Support::scaledImage(QSize(w, h), scale, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&tab);
        p.fillRect(0, 0, w, h, fillColour(*this));
        p.setPen(ImageExtends::FillShade(LumaDark, fillColour(*this)));
        p.drawLine(0, h - 1, 0, 0);
        // Outline: the left edge upward, the top edge to where the slant begins at w - h, then the
        // 45-degree slant to the bottom-right corner; the bottom stays open.
        p.drawLine(0, 0, w - h, 0);
        p.drawLine(w - h, 0, w - 1, h - 1);
        p.setPen(bevelColour(*this));
        p.drawLine(1, h - 1, 1, 1);
        p.drawLine(1, 1, w - h - 1, 1);
        p.setPen(Qt::black);
        p.setFont(font);
        p.drawText(CaptionX, CaptionBaseline, caption);
    }

    // The mask: a vertical left edge and a 45-degree slant over the last h
    // pixels; the slant's own border pixels stay opaque. Cleared in device
    // pixels: right of the border's width past the slant's line.
    const int border = qCeil(scale);
    // Example at scale 1: border is 1, so row y is cleared from x = w - h + y + 1, keeping the
    // slant pixel at w - h + y. At scale 2 the kept border is two device pixels wide and the slant
    // starts at 2(w - h).
    const int slantStart = qRound((w - h) * scale);
    for (int y = 0; y < tab.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(tab.scanLine(y));
        for (int x = slantStart + y + border; x < tab.width(); ++x)
            row[x] = 0;
    }
    return tab;
}

void TabCanvas::CalcZones()
{
    std::vector<int> widths;
    widths.reserve(mTabs.size());
    for (const QImage& tab : mTabs)
        widths.push_back(Views::Support::logicalSize(tab).width());
    const std::vector<Zone> zones = ZonesFor(widths, width());
    zoneOffset.resize(zones.size());
    zoneWidth.resize(zones.size());
    for (size_t i = 0; i < zones.size(); ++i) {
        zoneOffset[i] = zones[i].offset;
        zoneWidth[i] = zones[i].width;
    }
}

void TabCanvas::rebuildBuffer()
{
    const int w = width();
    const int h = height();
    const qreal scale = pictureScale();
    const QColor fill = fillColour(*this);
    for (size_t i = 0; i < mTabs.size(); ++i) {
        // Tabs rendered at another device pixel ratio, as after a move to a screen with different
        // scaling, are drawn again from their captions.
        if (mTabs[i].devicePixelRatio() != scale)
            mTabs[i] = RenderTab(mCaptions[i]);
    }
    // At least one pixel each way, so an empty widget still gets a real image.
    mBuffer = Views::Support::scaledImage(QSize(std::max(w, 1), std::max(h, 1)), scale, QImage::Format_RGB32);
    QPainter p(&mBuffer);
    p.fillRect(0, 0, std::max(w, 1), std::max(h, 1), ImageExtends::FillShade(LumaMiddle, fill));

    // Bottom band: a dark line, a light line, two rows of plain fill and a middle line.
    const struct { int row; QColor colour; } band[] = {
        {h - 5, ImageExtends::FillShade(LumaDark, fill)},
        {h - 4, ImageExtends::FillShade(LumaLight, fill)},
        {h - 3, fill},
        {h - 2, fill},
        {h - 1, ImageExtends::FillShade(LumaMiddle, fill)},
    };
    for (const auto& line : band)
        p.fillRect(0, line.row, w, 1, line.colour);

    // Zones must follow the width this buffer is composed for.
    CalcZones();
    // Right to left, so each tab lies over the left part of its neighbour.
    for (int i = TabCount() - 1; i >= 0; --i) {
        const QImage& tab = mTabs[static_cast<size_t>(i)];
        const QSize tabSize = Views::Support::logicalSize(tab);
        const int tabWidth = tabSize.width();
        // Only the top rows of inactive tabs are copied; the source rectangle is in device pixels,
        // hence the ratio.
        const int shownRows = tabSize.height() - InactiveRowsHidden;
        p.drawImage(QRectF(zoneOffset[static_cast<size_t>(i)], TabTop, tabWidth, shownRows), tab,
                    QRectF(0, 0, tab.width(), shownRows * tab.devicePixelRatio()));
    }
    // Dims the background and every tab drawn so far but leaves the bottom band untouched; the
    // active tab, drawn next, stays undimmed and whole.
    p.fillRect(0, 0, w, h - BandRows, QColor(0, 0, 0, ShadeAlpha));

    if (mActiveTab >= 0 && mActiveTab < TabCount())
        p.drawImage(QPoint(zoneOffset[static_cast<size_t>(mActiveTab)], TabTop),
                    mTabs[static_cast<size_t>(mActiveTab)]);
    mBufferStale = false;
}

qreal TabCanvas::pictureScale() const
{
    return Views::Support::pictureScale(*this);
}

void TabCanvas::paintEvent(QPaintEvent* /*event*/)
{
    if (mBufferStale || mBuffer.isNull() || Views::Support::logicalSize(mBuffer) != size()
        || mBuffer.devicePixelRatio() != pictureScale())
        rebuildBuffer();
    QPainter p(this);
    p.drawImage(0, 0, mBuffer);
}

void TabCanvas::mousePressEvent(QMouseEvent* event)
{
    // Claim the press so that its release comes here.
    event->accept();
}

void TabCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    // Floor maps fractional positions onto the pixel that holds them.
    const int x = static_cast<int>(std::floor(event->position().x()));
    const int y = static_cast<int>(std::floor(event->position().y()));
    // A release on the outermost pixels or outside the strip, as after dragging off it, picks
    // nothing.
    if (y <= 0 || y >= height() || x <= 0 || x >= width())
        return;
    // Zones share their boundary pixel; every zone that holds x is taken in
    // turn, so the later one ends up active.
    for (int i = 0; i < TabCount(); ++i) {
        const Zone z = ZoneOf(i);
        // Each matching zone emits ValueChanged, so a release on a shared boundary pixel emits it
        // for both tabs and leaves the later one active.
        if (x >= z.offset && x <= z.offset + z.width) {
            mActiveTab = i;
            emit ValueChanged(i);
            mBufferStale = true;
            // Schedules the repaint, whereas Update repaints at once.
            update();
        }
    }
}

void TabCanvas::wheelEvent(QWheelEvent* event)
{
    // Accepted here, so wheel and context-menu events are not passed on to the parent.
    event->accept();
}

void TabCanvas::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
}

void TabCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Hits between a resize and the next paint must use the new zones.
    CalcZones();
    mBufferStale = true;
}

void TabCanvas::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Only the composed strip is rebuilt; tab pictures are rendered again only when the device
    // pixel ratio changes.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        mBufferStale = true;
}
