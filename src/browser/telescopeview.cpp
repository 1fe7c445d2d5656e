/*
 * Builds the label texts of the telescope view for the selected character and paints the view.
 * telescopeTexts reads the character and its codes through Support from the view state.
 * DrawMode_Telescope calls it, draws the character large above a band kept for labels, then stacks
 * the label rows upward from the bottom. Labels end just left of the centre line and values start
 * just right of it.
 */
#include "browser/telescopeview.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QPainter>

#include "browser/views.h"
#include "browser/viewsupport.h"

namespace Views {

namespace {

// Pixels kept at the bottom for the label rows; the character is sized and placed in the height
// above them.
constexpr int kLabelBand = 96;
constexpr int kLabelSize = 10;
const QColor kLabelColour(0x80, 0x80, 0x80);

// "&h" followed by hex pairs read as one big-endian number; "&h" alone is 0.
qulonglong hexPairsValue(const QString& pairs)
{
    QString digits = pairs;
    digits.remove(QLatin1Char(' '));
    bool ok = false;
    // Spaces are removed first, so "00 41" parses as 0x0041 = 65; empty text, a non-hex digit or
    // more than 64 bits fails and gives 0.
    const qulonglong value = digits.toULongLong(&ok, 16);
    return ok ? value : 0;
}

} // namespace

TelescopeTexts telescopeTexts(const ViewState& st)
{
    TelescopeTexts t;
    const int index = st.CharIndex();
    t.character = Support::displayValue(st, index);
    t.currentHex = Support::encodedHex(st, index, t.character);
    const QString& pairs = t.currentHex;
    t.encodingLabel = Support::encodingName(st) + QStringLiteral(":");
    t.currentValue = QStringLiteral("0x") + pairs + QStringLiteral(" (") + QString::number(hexPairsValue(pairs)) + QStringLiteral(")");
    t.utf8Value = QStringLiteral("0x") + Support::hexBytes(t.character);
    t.utf16Value = QStringLiteral("0x") + Support::unicodeHex(t.character);
    t.name = Support::unicodeName(t.character);
    return t;
}

void DrawMode_Telescope(const ViewState& st, QPainter& g)
{
    if (!g.isActive() || !g.device())
        return;
    QPaintDevice* device = g.device();
    const QSize size = Support::logicalSize(*device);
    const int W = size.width();
    const int H = size.height();
    const TelescopeTexts t = telescopeTexts(st);

    // The character, centred on its measured width.
    const QFont big = fontForName(Support::activeFontName(st), int((H - kLabelBand) * 0.75));
    // With H = 496 the height above the band is 400 px, so the font is 300 px and the baseline
    // below sits at 320.
    g.setFont(big);
    g.setPen(Qt::black);
    const Support::FaceGlyphs glyphs(big, device);
    glyphs.drawCentred(g, 0, W, int((H - kLabelBand) * 0.8), t.character);

    const QFont label = smallSystemFont(kLabelSize);
    const QFontMetricsF metrics(label, device);
    g.setFont(label);
    g.setPen(kLabelColour);
    const int mid = W / 2;
    // The width used for wrapping and measuring rows: the half right of centre less a margin,
    // never below 1.
    const double wrap = std::max(1, mid - 12);
    int y = H - 12;

    // The label ends 4 px left of the centre line, its x cut to a whole pixel.
    const auto drawLabel = [&](const QString& text, int baseline) {
        g.drawText(QPointF(int(mid - metrics.horizontalAdvance(text) - 4), baseline), text);
    };
    const auto drawRow = [&](const QString& labelText, const QString& value) {
        drawLabel(labelText, y);
        g.drawText(QPointF(mid + 4, y), value);
    };

    drawRow(t.encodingLabel, t.currentValue);
    y -= Support::WrappedText(t.currentHex, label, wrap, device).height();
    drawRow(QStringLiteral("UTF8 Code:"), t.utf8Value);
    y -= Support::WrappedText(QStringLiteral("UTF8 Code:"), label, wrap, device).height();
    drawRow(QStringLiteral("UTF16 Code:"), t.utf16Value);

    const Support::WrappedText name(t.name, label, wrap, device);
    y -= name.height();
    name.draw(g, mid + 4, y);
    drawLabel(QStringLiteral("Unicode Name:"), y);
}

} // namespace Views
