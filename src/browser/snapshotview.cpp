#include "browser/snapshotview.h"

#include <algorithm>

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include "browser/views.h"
#include "browser/viewsupport.h"

namespace Views {

namespace {

constexpr int kHeaderBand = 19;
constexpr int kFirstBlockTop = 28;
constexpr int kMeasureStart = 20;
constexpr int kLabelSize = 10;
// Device rows of a new page blanked between two yields.
constexpr int kBlankBand = 256;
const QColor kHeaderFill(0xAA, 0xCC, 0xEE);
const QColor kHeaderInk(0x33, 0x3B, 0x43);
const QColor kFaceNameColour(0x80, 0x80, 0x80);
const QColor kRuleColour(0xCC, 0xCC, 0xCC);

void drawHeader(QPainter& g, int width, const QString& header)
{
    g.fillRect(0, 0, width, kHeaderBand, kHeaderFill);
    g.fillRect(0, kHeaderBand, width, 1, kHeaderInk);
    g.setPen(kHeaderInk);

    const QString caption = QStringLiteral("Phrase: ");
    const QFont bold = smallSystemFont(kLabelSize, true);
    g.setFont(bold);
    const int lw = int(QFontMetricsF(bold, g.device()).horizontalAdvance(caption));
    g.drawText(QPointF(8, 14), caption);

    const QFont plain = smallSystemFont(kLabelSize);
    g.setFont(plain);
    const QFontMetricsF metrics(plain, g.device());
    const QString shown = shortenHeader(header, width - lw - 24, [&](const QString& t) { return metrics.horizontalAdvance(t); });
    g.drawText(QPointF(lw + 8, 14), shown);

    // The menu mark: a small triangle pointing down.
    for (int row = 0; row < 5; ++row)
        g.fillRect(width - 11 + row, 11 + row, 9 - 2 * row, 1, kHeaderInk);
}

} // namespace

QString defaultPhrase()
{
    return QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
}

SnapshotMetrics snapshotMetrics(int canvasWidth)
{
    SnapshotMetrics m;
    m.textSize = canvasWidth / 16;
    m.gap = std::max(12, int(m.textSize / 2.5));
    m.wrapWidth = canvasWidth - 16;
    return m;
}

QString headerText(const QString& phrase)
{
    QString header = phrase;
    header.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    header.replace(QLatin1Char('\r'), QLatin1Char(' '));
    header.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return header;
}

QString shortenHeader(const QString& header, double avail, const std::function<double(const QString&)>& width)
{
    if (!(avail < width(header)))
        return header;
    const auto candidate = [&](qsizetype n) {
        // Never cut a surrogate pair in two.
        if (n > 1 && header.at(n - 1).isHighSurrogate())
            --n;
        return header.left(n) + QStringLiteral("...");
    };
    // Prefix widths grow with their length, so the longest fitting prefix is
    // found by halving rather than by trying every length.
    qsizetype lo = 1;
    qsizetype hi = header.size() - 1;
    if (hi < lo || !(width(candidate(lo)) < avail)) {
        yieldNow();
        return header;
    }
    while (lo < hi) {
        const qsizetype n = lo + (hi - lo + 1) / 2;
        if (width(candidate(n)) < avail)
            lo = n;
        else
            hi = n - 1;
        yieldNow();
    }
    return candidate(lo);
}

int maxPageHeight(qreal scale)
{
    // Width and height both grow with the scale.
    return scale > 1 ? static_cast<int>(kMaxPageHeight / (scale * scale)) : kMaxPageHeight;
}

void DrawMode_Phrase(ViewState& st, ViewHost& host, const QString& phrase)
{
    const QSize canvas = host.canvasSize();
    const int W = canvas.width();
    const int CH = canvas.height();
    const QStringList faces = Support::activeFamilyFaces(st);
    const SnapshotMetrics m = snapshotMetrics(W);
    const QString text = phrase.isEmpty() ? defaultPhrase() : phrase;
    const QString header = headerText(text);

    // Measuring pass: the page is made once, at its final height.
    // Measured at the page's scale, so that the page is laid out as measured.
    const qreal scale = host.pictureScale();
    const int maxHeight = maxPageHeight(scale);
    QImage scratch = Support::scaledImage(QSize(1, 1), scale, QImage::Format_RGB32);
    int total = kMeasureStart;
    for (const QString& face : faces) {
        const QFont font = fontForName(face, m.textSize);
        total += 8 + 16 + Support::WrappedText(text, font, m.wrapWidth, &scratch).height() + m.gap;
        if (st.StopThread)
            return;
        yieldNow();
        if (total >= maxHeight)
            break;
    }

    const int pageHeight = total < CH ? CH : std::max(CH, std::min(total, maxHeight));
    QImage page = Support::scaledImage(QSize(W, pageHeight), scale, QImage::Format_RGB32);
    if (page.isNull()) {
        st.StopThread = true;
        return;
    }
    // Blanked band by band, yielding like the measuring pass: a page of
    // thousands of rows is tens of megabytes of fresh memory, whose first
    // touch alone can hold the event loop for a tenth of a second. Polled
    // after each yield, the last one included, so that a stop asked for
    // there keeps the previous page.
    for (int top = 0; top < page.height(); top += kBlankBand) {
        const int bottom = std::min(page.height(), top + kBlankBand);
        for (int row = top; row < bottom; ++row) {
            auto* line = reinterpret_cast<QRgb*>(page.scanLine(row));
            std::fill(line, line + page.width(), QRgb(0xFFFFFFFF));
        }
        yieldNow();
        if (st.StopThread)
            return;
    }
    st.buffer = page;
    page = QImage();

    {
        QPainter g(&st.buffer);
        drawHeader(g, W, header);

        const QFont faceNameFont = smallSystemFont(kLabelSize);
        int y = kFirstBlockTop;
        for (const QString& face : faces) {
            if (st.StopThread) {
                g.end();
                host.showPicture(st.buffer, 0);
                return;
            }
            if (y >= pageHeight)
                break;
            g.setFont(faceNameFont);
            g.setPen(kFaceNameColour);
            g.drawText(QPointF(8, y + 12), face);

            const QFont font = fontForName(face, m.textSize);
            const Support::WrappedText block(text, font, m.wrapWidth, &st.buffer);
            g.setFont(font);
            g.setPen(Qt::black);
            block.draw(g, 8, y + 14 + QFontMetrics(font, &st.buffer).height());
            const int h = block.height();
            g.fillRect(8, y + h + 16 + m.gap, m.wrapWidth, 1, kRuleColour);

            y += h + 16 + m.gap + 8;
            yieldNow();
        }
    }

    // A restart asked for during the last face's yield: the page stays as
    // drawn, and the scroll range is not touched.
    if (st.StopThread) {
        host.showPicture(st.buffer, 0);
        return;
    }

    const int maximum = Support::logicalSize(st.buffer).height() - CH;
    const int value = maximum != st.ScrollYMax[DrawModeSnapshot]
        ? 0
        : std::clamp(st.ScrollYValue[DrawModeSnapshot], 0, maximum);
    host.setScrollBar(value, maximum);
    st.ScrollYMax[DrawModeSnapshot] = maximum;
    st.ScrollYValue[DrawModeSnapshot] = value;
}

} // namespace Views
