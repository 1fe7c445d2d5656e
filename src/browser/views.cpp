/*
 * Renders the three views and the info bar against a ViewState and a ViewHost, and gives the
 * renderers helpers over the font catalogue, the character table, text layout and pictures.
 * GPort_Run makes a white picture at the host's canvas size and scale and lets the map or
 * telescope draw into it; the snapshot is rendered by DrawMode_Phrase. Unless StopThread was
 * raised, the picture is kept in buffer and shown, and the window is titled; the info bar is
 * refreshed last. Support's getters of the catalogue and the table answer empty text, 0, false or
 * -1 while Fonts or EncW is null.
 */
#include "browser/views.h"

#include <cmath>
#include <utility>

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextLine>

#include "browser/charlookup.h"
#include "browser/imageextends.h"
#include "browser/mapview.h"
#include "browser/snapshotview.h"
#include "browser/telescopeview.h"
#include "browser/viewsupport.h"
#include "fontdata/encodingwrapper.h"
#include "fontdata/fontdata.h"
#include "fontdata/fontfamily.h"
#include "platform/installedfonts.h"
#include "platform/textencoding.h"
#include "platform/yield.h"
#include "prefs/bprefs.h"
#include "prefs/prefkeys.h"

namespace Views {

namespace {

// Replaced only by tests; empty means Platform::yieldPoint().
std::function<void()>& yieldHook()
{
    // A function-local static, so the hook exists before its first use and lasts until the program
    // ends.
    static std::function<void()> hook;
    return hook;
}

QString lastDigits(const QString& text, int n)
{
    return text.right(n);
}

// Upper-case hex pairs separated by blanks. Written here rather than taken
// from StringUtils::HexB, which passes a yield point per byte: the info bar
// and the telescope must not give way.
QString hexOfBytes(QByteArrayView bytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    QString out;
    out.reserve(bytes.size() * 3);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Bytes are read as unsigned, so the shift by 4 picks the high nibble: 0xC3 gives "C3",
        // and {0x00, 0x41} gives "00 41".
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (i > 0)
            out += QLatin1Char(' ');
        out += QLatin1Char(digits[b >> 4]);
        out += QLatin1Char(digits[b & 0x0F]);
    }
    return out;
}

} // namespace

void yieldNow()
{
    // An empty hook tests false, so the platform yield point is used unless a test has set a hook.
    if (const auto& hook = yieldHook())
        hook();
    else
        Platform::yieldPoint();
}

void setYieldHookForTest(std::function<void()> hook)
{
    yieldHook() = std::move(hook);
}

QFont fontForName(const QString& name, int pixelSize)
{
    QFont font = Platform::InstalledFonts::instance().qfont(name);
    // The pixel size is kept at least 1.
    font.setPixelSize(std::max(1, pixelSize));
    font.setStyleStrategy(QFont::NoFontMerging);
    // Resolved for ordinary text before any drawing: an unmerged font takes
    // the first engine it is resolved to for every script, and Qt's cache
    // shares that engine with every later font of the same request. Were the
    // first text in a script the face lacks, a fallback face would draw all
    // of this face's text at this size for the rest of the run.
    (void)QFontInfo(font).family();
    return font;
}

QFont smallSystemFont(int pixelSize, bool bold)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
    // Zero or a negative size keeps the system font's own size.
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void GPort_Run(ViewState& st, ViewHost& host)
{
    // The stop flag is cleared at the start of each run, so only a stop raised during this run
    // keeps its picture from showing.
    st.StopThread = false;
    if (!st.mInitialized)
        return;

    const int mode = st.DrawMode;
    switch (mode) {
    case DrawModeMap:
    case DrawModeTelescope: {
        QImage picture = Support::newPicture(host.canvasSize(), host.pictureScale());
        if (picture.isNull()) {
            // Nothing to draw into (a hidden or zero-sized canvas): a stop.
            st.StopThread = true;
        } else {
            // The painter lives in this block and ends before the picture is copied into buffer,
            // so the drawing is finished when it is kept.
            QPainter g(&picture);
            if (mode == DrawModeMap)
                DrawMode_Map(st, host, g);
            else
                DrawMode_Telescope(st, g);
        }
        // A stopped run leaves the previous buffer, picture and title as they were.
        if (!st.StopThread)
            st.buffer = picture;
        break;
    }
    case DrawModeSnapshot:
        DrawMode_Phrase(st, host, st.CurrentPhrase);
        break;
    default:
        break;
    }

    if (!st.StopThread) {
        // Only the snapshot is offset, by its scroll position; the map and telescope fill the
        // canvas from its top.
        host.showPicture(st.buffer, mode == DrawModeSnapshot ? -st.ScrollYValue[DrawModeSnapshot] : 0);
        if (mode == DrawModeMap || mode == DrawModeTelescope)
            host.setTitle(Support::activeFontName(st));
        else
            host.setTitle(Support::activeFamilyName(st) + QStringLiteral(" Family"));
    }

    // Reached after stops too, so the info bar follows the selection even when no picture was
    // shown.
    UpdateInfoBar(st, host);
}

void UpdateInfoBar(ViewState& st, ViewHost& host)
{
    if ((st.DrawMode == DrawModeMap || st.DrawMode == DrawModeTelescope) && st.EncW) {
        // A one-byte table has 256 codes, which fit the 16 visible rows, so the map's scroll is
        // reset here as a side effect.
        if (Support::byteSize(st) == 1)
            st.ScrollYValue[DrawModeMap] = 0;
        const int index = st.CharIndex();
        const QString ch = Support::displayValue(st, index);
        host.setNameText(Support::unicodeName(ch));
        switch (st.InfoMode) {
        case InfoModeKeyboard:
            host.setInfoText(Support::keyboardShortCut(st.KeyboardMode, Support::unicodeHex(ch)));
            break;
        case InfoModeCurrent:
            if (Support::isUnicodeEncoding(st)) {
                host.setInfoText(QStringLiteral("0x") + Support::unicodeHex(ch));
            } else {
                // Outside Unicode the code is the cell index, padded with zeros and cut to its
                // last two hex digits: index 7 shows "0x07 (7)".
                host.setInfoText(QStringLiteral("0x")
                                 + lastDigits(QStringLiteral("00") + QString::number(index, 16).toUpper(), 2)
                                 + QStringLiteral(" (") + QString::number(index) + QStringLiteral(")"));
            }
            break;
        case InfoModeUTF8:
            host.setInfoText(QStringLiteral("0x") + Support::hexBytes(ch));
            break;
        case InfoModeUTF16:
            host.setInfoText(QStringLiteral("0x") + Support::unicodeHex(ch));
            break;
        default:
            break;
        }
    } else {
        host.setNameText(QString());
        host.setInfoText(QString());
    }
    // Saved on every call, so the setting follows each info bar change.
    Support::storeInfoMode(st.InfoMode);
}

void InfoCV_Paint(QPainter& g, int width, const QColor& fill, const QColor& lightBevel)
{
    // The rightmost 15 pixels are left unpainted; widths of 15 or less draw nothing.
    const int w = width - 15;
    if (w <= 0)
        return;
    g.fillRect(0, 0, w, 1, ImageExtends::FillShade(144, fill));
    g.fillRect(0, 1, w, 1, lightBevel);
}

void loadScrollBar(const ViewState& st, QScrollBar& bar)
{
    // A DrawMode outside 0 to 2 loads the map's state rather than indexing past the arrays.
    const int mode = st.DrawMode >= 0 && st.DrawMode < 3 ? st.DrawMode : DrawModeMap;
    // Signals stay blocked until the function returns, so loading never triggers the value-changed
    // handler.
    const QSignalBlocker blocker(&bar);
    // Range first, so that the value is never clamped to another view's range.
    bar.setMaximum(std::max(0, st.ScrollYMax[mode]));
    bar.setValue(st.ScrollYValue[mode]);
}

namespace Support {

QString activeFontName(const ViewState& st)
{
    return st.Fonts ? st.Fonts->ActiveFont() : QString();
}

QString activeFamilyName(const ViewState& st)
{
    if (!st.Fonts)
        return QString();
    const auto family = st.Fonts->ActiveFamily();
    return family ? family->Name() : QString();
}

QStringList activeFamilyFaces(const ViewState& st)
{
    if (!st.Fonts)
        return {};
    const auto family = st.Fonts->ActiveFamily();
    return family ? family->FontNames() : QStringList();
}

QString displayValue(const ViewState& st, int index)
{
    return st.EncW ? st.EncW->DisplayValue(index) : QString();
}

int byteSize(const ViewState& st)
{
    return st.EncW ? st.EncW->ByteSize() : 0;
}

QString encodingName(const ViewState& st)
{
    return st.EncW ? st.EncW->Name() : QString();
}

bool isUnicodeEncoding(const ViewState& st)
{
    if (!st.EncW)
        return false;
    const auto te = st.EncW->Encoding();
    return te == Platform::EncodingCode::UTF16 || te == Platform::EncodingCode::UTF8;
}

int indexOfCharacter(const ViewState& st, const QString& ch)
{
    if (!st.EncW || ch.isEmpty())
        return -1;
    const int code = unicodeValue(ch);
    // A code above 0xFFFF is a surrogate pair, so two UTF-16 units are kept; only the first
    // character of ch is looked for.
    const QString character = ch.left(code > 0xFFFF ? 2 : 1);
    // A cell of just this character comes before one that starts with it (a
    // letter with its point), as the encoding would give the character.
    int startsWith = -1;
    const int count = st.EncW->Count();
    // A linear scan: an entry of the same code whose text is exactly the character wins at once,
    // else the first entry of that code is returned.
    for (int i = 0; i < count; ++i) {
        if (st.EncW->CodeValue(i) == code) {
            if (st.EncW->DisplayValue(i) == character)
                return i;
            if (startsWith < 0)
                startsWith = i;
        }
    }
    return startsWith;
}

QString encodedHex(const ViewState& st, int index, const QString& ch)
{
    if (ch.isEmpty())
        return QString();
    QByteArray bytes;
    if (isUnicodeEncoding(st)) {
        // The Unicode table is indexed by position: its bytes are the UTF-16
        // code units, high byte first.
        for (const QChar unit : ch) {
            // "A" gives the bytes 0x00, 0x41 and so "00 41"; a surrogate pair gives four bytes.
            bytes.append(char(unit.unicode() >> 8));
            bytes.append(char(unit.unicode() & 0xFF));
        }
    } else {
        // Any other table is indexed by code, one byte below 256 and two
        // above; the cell's own code stays right where another code means the
        // same text.
        if (index > 0xFF)
            bytes.append(char(index >> 8));
        // Index 0x41 gives "41"; index 0x8140 first adds 0x81, giving "81 40".
        bytes.append(char(index & 0xFF));
    }
    return hexOfBytes(bytes);
}

int unicodeValue(const QString& s)
{
    return CharLookup::UnicodeValue(s);
}

QString unicodeHex(const QString& s)
{
    return CharLookup::UnicodeHex(s);
}

QString unicodeName(const QString& s)
{
    return CharLookup::UnicodeName(s);
}

QString keyboardShortCut(int keyboardMode, const QString& key)
{
    return CharLookup::KeyboardShortCut(key, keyboardMode);
}

QString hexBytes(const QString& utf8Text)
{
    return hexOfBytes(utf8Text.toUtf8());
}

bool gridLines()
{
    return BPrefs::Lookup(PrefGridLines, true).toBool();
}

void storeInfoMode(int infoMode)
{
    BPrefs::SetValue(PrefInfoMode, infoMode);
}

WrappedText::WrappedText(const QString& text, const QFont& font, double width, QPaintDevice* device)
    : m_layout(withLineBreaks(text), font, device)
{
    QTextOption option;
    // Breaks at word boundaries where it can and inside a word only when the word is wider than
    // the line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout.setTextOption(option);
    m_layout.setCacheEnabled(true);
    m_layout.beginLayout();
    double y = 0;
    for (;;) {
        QTextLine line = m_layout.createLine();
        if (!line.isValid())
            break;
        // A width below 1 is raised to 1, so every line still has room for text.
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, y));
        // The first line's ascent is kept so that draw can put that line's baseline at the
        // caller's y.
        if (y == 0)
            m_ascent = line.ascent();
        y += line.height();
    }
    m_layout.endLayout();
    // The small epsilon keeps rounding noise from adding a pixel: 30.0000001 rounds up to 30, not
    // 31.
    m_height = int(std::ceil(y - 1e-6));
}

void WrappedText::draw(QPainter& p, double x, double firstBaseline) const
{
    m_layout.draw(&p, QPointF(x, firstBaseline - m_ascent));
}

FaceGlyphs::FaceGlyphs(const QFont& font, const QPaintDevice* device)
    : m_metrics(font, device), m_raw(QRawFont::fromFont(font))
{
    // Glyph 0 is a font's missing-glyph box.
    const QList<quint32> notdef{0};
    m_missing.setRawFont(m_raw);
    m_missing.setGlyphIndexes(notdef);
    m_missing.setPositions({QPointF(0, 0)});
    const QList<QPointF> advances = m_raw.advancesForGlyphIndexes(notdef);
    // When the raw font gives no advance for glyph 0, the box is centred as if it had no width.
    m_missingWidth = advances.isEmpty() ? 0 : advances.first().x();
}

bool FaceGlyphs::hasAll(const QString& text) const
{
    // Without a valid raw font nothing can be checked, so the text is drawn as the font gives it.
    if (!m_raw.isValid())
        return true;
    // Checked in UCS-4, so a surrogate pair counts as one character.
    for (const char32_t c : QStringView(text).toUcs4()) {
        if (!m_raw.supportsCharacter(c))
            return false;
    }
    return true;
}

void FaceGlyphs::drawCentred(QPainter& p, int left, double span, int baseline, const QString& text) const
{
    const bool own = hasAll(text);
    const double width = own ? m_metrics.horizontalAdvance(text) : m_missingWidth;
    // A span of 200 and a width of 51 give (200 − 51) / 2 = 74.5, cut to 74 past left.
    const QPointF origin(left + int((span - width) / 2), baseline);
    if (own)
        p.drawText(origin, text);
    else
        p.drawGlyphRun(origin, m_missing);
}

QString withLineBreaks(const QString& text)
{
    QString out = text;
    // CRLF is replaced before the lone CR and LF, so it becomes one break rather than two.
    out.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    out.replace(QLatin1Char('\r'), QChar::LineSeparator);
    out.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return out;
}

QImage newPicture(QSize size, qreal scale)
{
    QImage picture = scaledImage(size, scale, QImage::Format_RGB32);
    if (!picture.isNull())
        picture.fill(Qt::white);
    return picture;
}

QImage scaledImage(QSize size, qreal scale, QImage::Format format)
{
    if (size.width() <= 0 || size.height() <= 0)
        return QImage();
    // Zero, negative or NaN scales fall back to 1.
    if (!(scale > 0))
        scale = 1.0;
    // Rounded, so that the size in logical pixels comes back exactly.
    QImage image(qMax(1, qRound(size.width() * scale)), qMax(1, qRound(size.height() * scale)), format);
    // For 101 × 50 at 1.5 the image is 152 × 75; with the ratio set here, logicalSize gives back
    // qRound(152 / 1.5) = 101.
    if (!image.isNull())
        image.setDevicePixelRatio(scale);
    return image;
}

qreal pictureScale(const QPaintDevice& device)
{
    // Ratios below 1 become 1, so a picture never has fewer pixels than logical points.
    return std::max<qreal>(1.0, device.devicePixelRatioF());
}

QSize logicalSize(const QPaintDevice& device)
{
    const int type = device.devType();
    // Only images and pixmaps report device pixels; for any other device the width and height are
    // taken as logical already.
    const qreal ratio = type == QInternal::Image || type == QInternal::Pixmap ? device.devicePixelRatio() : 1.0;
    if (ratio == 1.0)
        return {device.width(), device.height()};
    return {qRound(device.width() / ratio), qRound(device.height() / ratio)};
}

} // namespace Support

} // namespace Views
