/*
 * Re-shades a colour. ChromaU and ChromaV take the chroma of the fill, YUV rebuilds a colour from
 * a new luma and that chroma, and ToColor clamps the result, which may lie out of range, for
 * drawing.
 */
#include "browser/imageextends.h"

#include <algorithm>

namespace ImageExtends {

namespace {

// Double to Int32 with the fraction dropped toward zero.
int truncate(double value)
{
    // The cast drops the fraction toward zero, so -0.7 becomes 0 and 254.9 becomes 254.
    return static_cast<int>(value);
}

int clampComponent(int value)
{
    return std::clamp(value, 0, 255);
}

} // namespace

Rgb YUV(int y, int u, int v)
{
    const int du = u - 128;
    const int dv = v - 128;
    return Rgb{truncate(y + 1.4075 * dv),
               truncate(y - 0.3455 * du - 0.7169 * dv),
               truncate(y + 1.779 * du)};
}

int ChromaU(const QColor& c)
{
    const QColor rgb = c.toRgb();
    // White gives 127.745 before truncation, which becomes 127, so a grey's chroma sits just below
    // the 128 centre.
    return truncate(-0.169 * rgb.red() - 0.332 * rgb.green() + 0.5 * rgb.blue() + 128.0);
}

int ChromaV(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return truncate(0.5 * rgb.red() - 0.419 * rgb.green() - 0.0813 * rgb.blue() + 128.0);
}

QColor ToColor(const Rgb& c)
{
    return QColor(clampComponent(c.r), clampComponent(c.g), clampComponent(c.b));
}

QColor FillShade(int y, const QColor& fill)
{
    return ToColor(YUV(y, ChromaU(fill), ChromaV(fill)));
}

} // namespace ImageExtends
