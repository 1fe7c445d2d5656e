/*
 * Tests the colour conversions that the drawing uses: the two chroma values of reference colours,
 * integer YUV to RGB, and the clamped colours built from them.
 */
#include "browser/imageextends.h"

#include <gtest/gtest.h>

using ImageExtends::Rgb;

TEST(ImageExtends, ChromaOfReferenceColours)
{
    struct Case { QColor colour; int u; int v; };
    const Case cases[] = {
        {QColor(255, 255, 255), 127, 127},
        {QColor(0, 0, 0), 128, 128},
        {QColor(255, 0, 0), 84, 255},
        {QColor(0, 0, 255), 255, 107},
        {QColor(170, 204, 238), 150, 108},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour.name().toStdString());
        EXPECT_EQ(ImageExtends::ChromaU(c.colour), c.u);
        EXPECT_EQ(ImageExtends::ChromaV(c.colour), c.v);
    }
}

TEST(ImageExtends, YuvDropsFractionsAndDoesNotClamp)
{
    struct Case { int y, u, v; Rgb expected; };
    // Values are truncated and not clamped, so that red {96, 84, 255} gives 274 while {0, 0, 0}
    // gives negatives; clamping is left to the drawing colour.
    const Case cases[] = {
        {128, 128, 128, {128, 128, 128}},
        {96, 127, 127, {94, 97, 94}},
        {144, 127, 127, {142, 145, 142}},
        {240, 127, 127, {238, 241, 238}},
        {96, 150, 108, {67, 102, 135}},
        {96, 84, 255, {274, 20, 17}},   // red above 255 passes through
        {0, 0, 0, {-180, 135, -227}},   // negatives truncate toward zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.y << ',' << c.u << ',' << c.v);
        const Rgb got = ImageExtends::YUV(c.y, c.u, c.v);
        EXPECT_EQ(got.r, c.expected.r);
        EXPECT_EQ(got.g, c.expected.g);
        EXPECT_EQ(got.b, c.expected.b);
    }
}

TEST(ImageExtends, DrawingColourIsClamped)
{
    EXPECT_EQ(ImageExtends::ToColor(Rgb{274, 20, 17}), QColor(255, 20, 17));
    EXPECT_EQ(ImageExtends::ToColor(Rgb{-180, 135, -227}), QColor(0, 135, 0));
    // FillShade keeps the given luma and takes red's chroma (84, 255 above), so it gives YUV(96,
    // 84, 255) = {274, 20, 17] clamped to 255, 20, 17.
    EXPECT_EQ(ImageExtends::FillShade(96, QColor(255, 0, 0)), QColor(255, 20, 17));
    EXPECT_EQ(ImageExtends::FillShade(144, QColor(239, 239, 239)), QColor(142, 145, 142));
}
