#pragma once

#include <QColor>

// Colour helpers for the custom-drawn bars: keep the tint of the system's
// fill colour and replace its brightness.
namespace ImageExtends {

// A colour whose components may lie outside 0 to 255; YUV passes them on
// unclamped, so callers see exactly what the conversion produced.
struct Rgb
{
    int r = 0;
    int g = 0;
    int b = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The colour of luma y and chroma u, v (chroma centred on 128).
Rgb YUV(int y, int u, int v);

// The blue-difference and red-difference chroma of c, each 0 to 255.
int ChromaU(const QColor& c);
int ChromaV(const QColor& c);

// The colour for drawing: each component clamped to 0 to 255.
QColor ToColor(const Rgb& c);

// Fill shade y: luma y with the chroma of fill, ready for drawing.
QColor FillShade(int y, const QColor& fill);

} // namespace ImageExtends
