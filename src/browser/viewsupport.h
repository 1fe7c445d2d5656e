#pragma once

// What the views need of the catalogue, the character table, the text tables
// and the settings store, gathered here so that the renderers see one small
// surface.

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QString>
#include <QStringList>
#include <QTextLayout>

#include "browser/views.h"

class QPaintDevice;

namespace Views::Support {

// Catalogue.
QString activeFontName(const ViewState& st);
QString activeFamilyName(const ViewState& st);
QStringList activeFamilyFaces(const ViewState& st);

// Character table of the current encoding.
QString displayValue(const ViewState& st, int index);
int byteSize(const ViewState& st);
QString encodingName(const ViewState& st);
// True for UTF-16 and UTF-8, whose codes are the Unicode codes.
bool isUnicodeEncoding(const ViewState& st);
// The index of the entry holding the first character of ch in the current
// table (else of the first entry starting with it), or -1.
int indexOfCharacter(const ViewState& st, const QString& ch);

// The bytes of the selected character in the current encoding as upper-case
// hex pairs: outside Unicode a table's entry is its own code (one byte below
// 256, else two), so held characters (U+FFFD) and codes that share their text
// with another code still show the code of their cell.
QString encodedHex(const ViewState& st, int index, const QString& ch);

// Character lookups of the info bar and the telescope.
int unicodeValue(const QString& s);
QString unicodeHex(const QString& s);
QString unicodeName(const QString& s);
QString keyboardShortCut(int keyboardMode, const QString& key);
QString hexBytes(const QString& utf8Text);

// Settings.
bool gridLines();
void storeInfoMode(int infoMode);

// Text wrapped at a width, measured and drawn the same way: line endings
// break lines, long words break anywhere.
class WrappedText
{
public:
    WrappedText(const QString& text, const QFont& font, double width, QPaintDevice* device);

    // Height of all lines, in whole pixels.
    int height() const { return m_height; }
    // Draws with the first line's baseline at y.
    void draw(QPainter& p, double x, double firstBaseline) const;

private:
    QTextLayout m_layout;
    double m_ascent = 0;
    int m_height = 0;
};

// One face's own drawing of a cell's text: the text as the face shapes it
// when the face maps every character of it, else the face's missing-glyph
// box. A shaper would build a character the face lacks from others it has
// (an accented capital from its letter and accent), and a character map must
// show what the face itself holds.
class FaceGlyphs
{
public:
    // `font` as fontForName makes it; measured and drawn for `device`.
    FaceGlyphs(const QFont& font, const QPaintDevice* device);

    // True when the face maps every character of the text.
    bool hasAll(const QString& text) const;
    // Draws the text centred on its measured width in the span from `left`,
    // at a whole pixel (the offset's fraction dropped), on `baseline`; the
    // painter's font must be this face.
    void drawCentred(QPainter& p, int left, double span, int baseline, const QString& text) const;

private:
    QFontMetricsF m_metrics;
    QRawFont m_raw;
    QGlyphRun m_missing;
    double m_missingWidth = 0;
};

// The text with every line ending turned into a line break that layout honours.
QString withLineBreaks(const QString& text);

// A new content picture of `size` logical pixels drawn at `scale` device
// pixels per logical one, white; null when it cannot be made.
QImage newPicture(QSize size, qreal scale = 1.0);

// A blank picture of `size` logical pixels at `scale`, in `format`.
QImage scaledImage(QSize size, qreal scale, QImage::Format format);

// The size of a paint device in logical pixels: pictures count device pixels,
// widgets logical ones.
QSize logicalSize(const QPaintDevice& device);

// Device pixels per logical pixel at which pictures for `device` are drawn:
// its own ratio, one on a screen scaled below 1.
qreal pictureScale(const QPaintDevice& device);

} // namespace Views::Support
