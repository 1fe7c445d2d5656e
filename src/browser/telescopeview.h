#pragma once

#include <QString>

class QPainter;

namespace Views {

struct ViewState;

// The texts of the telescope's label rows for the selected character.
struct TelescopeTexts
{
    QString character;
    QString encodingLabel; // "<encoding name>:"
    QString currentHex;    // the bytes in the current encoding, "00 41"
    QString currentValue;  // "0x41 (65)"
    QString utf8Value;     // "0x41"
    QString utf16Value;    // "0x0041"
    QString name;          // Unicode name or "<undefined>"
};

TelescopeTexts telescopeTexts(const ViewState& st);

// Draws the telescope view into g in one pass: the selected character large,
// its codes and its name in label rows stacked up from the bottom. It neither
// polls the stop request nor gives way.
void DrawMode_Telescope(const ViewState& st, QPainter& g);

} // namespace Views
