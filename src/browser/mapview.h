#pragma once

#include <array>
#include <functional>

class QPainter;

namespace Views {

struct ViewState;
class ViewHost;

// Geometry of the 16 by 16 map for one picture size: cells are generally not
// whole pixels, so edges and baselines are whole parts of real multiples.
struct MapGeometry
{
    double cellWidth = 0;
    double cellHeight = 0;
    std::array<int, 16> columnLeft{};
    std::array<int, 16> columnWidth{};
    std::array<int, 16> baseline{};
    // Glyph size in pixels (cell height x 0.75).
    float textSize = 0;
};

// The one geometry of the map, used by the renderer and its tests alike.
// `afterColumn`, when given, runs after each of the columns 1 to 15 is laid
// out (the renderer gives way there).
MapGeometry mapGeometry(double cellWidth, double cellHeight, const std::function<void()>& afterColumn = {});

// True when the cell of this code stays empty (controls, space, U+FFFD).
bool isSkippedCode(int code);

// Draws the character map into g: background, selected cell, the cached
// glyphs (rebuilt when invalid) and the grid. Returns early on a stop request.
void DrawMode_Map(ViewState& st, ViewHost& host, QPainter& g);

// Rebuilds ChrMap, the glyph grid, for cells of the given size. A stop
// request drops the new grid and leaves ChrMap and RefreshCMap as they were.
void DrawCharacterMap(ViewState& st, ViewHost& host, double cellWidth, double cellHeight);

} // namespace Views
