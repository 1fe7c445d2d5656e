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

// The wheel: ViewSB's new value for a wheel delta in lines, or nothing when
// the bar cannot move. The map moves by half the delta in rows.
std::optional<int> ContentCV_MouseWheel(int drawMode, int value, int maximum, int delta1);

// Turns Qt's wheel angle (eighths of a degree, positive away from the user)
// into whole lines with positive scrolling down, keeping the remainder of
// fine-grained wheels for the next event.
class WheelLines
{
public:
    int take(int angleDeltaY, int linesPerNotch);

private:
    int m_pending = 0;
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
