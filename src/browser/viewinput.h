#pragma once

// Input rules of the content area, as pure functions over the view state.
// Main maps its Qt events onto them and carries out the returned action.

#include <optional>

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

namespace Views {

struct ViewState;

// The cell under a point of a canvas of the given size, 0 to 15 each way.
QPoint cellAt(double x, double y, QSize canvas);

enum class PressAction {
    None,
    RefreshSelection, // a cell was picked: RefreshContent(false)
    PhraseMenu,       // show the phrase menu below the header
};

// A press at (x, y) in the content canvas. `scrollValue` is ViewSB's value.
PressAction ContentCV_MouseDown(ViewState& st, double x, double y, QSize canvas, int scrollValue);

// The phrase menu's six items in order; the last opens the custom phrase.
QStringList phraseMenuItems();
bool isCustomPhraseItem(const QString& text);

// The wheel: ViewSB's new value after `steps` whole steps of the current
// view (rows of the map, pixels of the snapshot), or nothing when the bar
// cannot move.
std::optional<int> ContentCV_MouseWheel(int value, int maximum, int steps);

// How far one wheel notch scrolls a view, as a fraction of its steps: the
// map moves by half the system's lines per notch in rows; the snapshot by
// the lines per notch times one line of its text (the phrase size, which
// follows the canvas width) in pixels; the telescope does not scroll.
struct WheelRate
{
    int perNotch = 0;
    int divisor = 1;
    friend bool operator==(const WheelRate&, const WheelRate&) = default;
};
WheelRate wheelRate(int drawMode, int linesPerNotch, int canvasWidth);

// Turns wheel angles (eighths of a degree, 120 for one notch of a common
// wheel, positive scrolling down) into whole steps at a rate, keeping what
// does not make a whole step yet for the next event: touchpads and
// high-resolution wheels send a small part of a notch at a time. Turning the
// other way, or another rate, starts afresh.
class WheelSteps
{
public:
    int take(int angleDelta, WheelRate rate);

private:
    long long m_pending = 0;
    WheelRate m_rate;
};

enum class ScrollAction {
    None,
    Refresh,    // RefreshContent(true)
    DrawBuffer, // show `buffer` at y = -value
};

// ViewSB's value changed to `value` (maximum `maximum`): stores the view's
// position and says what the window does next.
ScrollAction ViewSB_ValueChanged(ViewState& st, int value, int maximum);

// Makes `mode` the current view; false (nothing changes) when it already is
// or is not a view. On true the window loads ViewSB (loadScrollBar) and, once
// built, calls RefreshContent(false).
bool SwitchMode(ViewState& st, int mode);

// Key codes of the arrow keys in the key text passed to Event_KeyDown.
constexpr char16_t KeyLeft = 28;
constexpr char16_t KeyRight = 29;
constexpr char16_t KeyUp = 30;
constexpr char16_t KeyDown = 31;
constexpr char16_t KeyTab = 9;

// The key text of a Qt key event: the arrows as codes 28 to 31, else the text.
QString keyText(int qtKey, const QString& text);

struct KeyResult
{
    bool handled = false;  // the window took the key
    bool forceMap = false; // the map scrolled: RefreshContent(true), else false
};

// A key typed in the map or telescope view: arrows move the selection within
// the grid; a character selects its entry in the current table, scrolling
// the map so that its row shows.
KeyResult Event_KeyDown(ViewState& st, const QString& key);

} // namespace Views
