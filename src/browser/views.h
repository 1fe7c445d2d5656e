#pragma once

// Rendering of the main window's three views and of its info bar, kept apart
// from the window class so that it can be driven and tested without one.
//
// How Main uses it:
// - Main keeps its view fields in one `Views::ViewState` (or mirrors them
//   there) and implements `Views::ViewHost` for the side effects a run has on
//   its controls (ContentCV, ViewSB, the title, NameST and InfoST).
// - Main::GPort_Run (on the cooperative thread) is
//   `Views::GPort_Run(m_view, *this)`; Main::UpdateInfoBar is
//   `Views::UpdateInfoBar(m_view, *this)`; DrawMode_Map, DrawCharacterMap,
//   DrawMode_Telescope and DrawMode_Phrase forward the same way;
//   Main::InfoCV_Paint calls `Views::InfoCV_Paint`.
// - The renderers poll `ViewState::StopThread` and give way through
//   `Platform::yieldPoint()` at the points where a restart may come in.
// - Input (viewinput.h) is a set of pure rules over the same state: Main maps
//   its Qt events onto them and performs the action they return
//   (RefreshContent, showing the phrase menu, drawing `buffer`).
// - Load ViewSB only through `Views::loadScrollBar` (range first, signals
//   blocked), so that loading never writes one view's range into another's.

#include <array>
#include <functional>

#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>

class EncodingWrapper;
class FontData;
class QPainter;
class QScrollBar;

namespace Views {

constexpr int DrawModeMap = 0;
constexpr int DrawModeTelescope = 1;
constexpr int DrawModeSnapshot = 2;

constexpr int InfoModeKeyboard = 0;
constexpr int InfoModeCurrent = 1;
constexpr int InfoModeUTF8 = 2;
constexpr int InfoModeUTF16 = 3;

// The window fields the views read and write, by their names in the window.
struct ViewState
{
    // Set once the window is built; before that a run does nothing.
    bool mInitialized = false;

    // Catalogue and character table: owned elsewhere, never by the views.
    FontData* Fonts = nullptr;
    const EncodingWrapper* EncW = nullptr;

    // Selection and view.
    int CellX = 0;
    int CellY = 0;
    int DrawMode = DrawModeMap;
    int InfoMode = InfoModeKeyboard;
    int KeyboardMode = 0;

    // Cooperation with the event loop: stop request and glyph-cache validity.
    bool StopThread = false;
    bool RefreshCMap = false;

    // Pictures: the cached glyph grid (transparent except for the glyphs)
    // and the last rendered content picture or snapshot page.
    QImage ChrMap;
    QImage buffer;

    QString CurrentPhrase;
    QString UserPhrase;

    // Scroll range and position of each view, indexed by DrawMode.
    std::array<int, 3> ScrollYMax{};
    std::array<int, 3> ScrollYValue{};
    // The window's record of the canvas size; runs ask ViewHost::canvasSize,
    // which may answer from it.
    std::array<int, 2> ViewSize{};

    // Code index of the selected character in the current table.
    int CharIndex() const { return (ScrollYValue[0] + CellY) * 16 + CellX; }
};

// What a run does to the window around the content picture.
class ViewHost
{
public:
    virtual ~ViewHost() = default;

    // Size of ContentCV, read when a run makes its pictures.
    virtual QSize canvasSize() const = 0;
    // Show `picture` on ContentCV with its top left corner at (0, y).
    virtual void showPicture(const QImage& picture, int y) = 0;
    virtual void setTitle(const QString& title) = 0;
    virtual void setNameText(const QString& text) = 0;
    virtual void setInfoText(const QString& text) = 0;
    // Load ViewSB without raising its value-changed handler.
    virtual void setScrollBar(int value, int maximum) = 0;
};

// One run of the rendering thread: renders the current view, publishes it
// unless stopped, titles the window and always updates the info bar.
void GPort_Run(ViewState& st, ViewHost& host);

// Fills NameST and InfoST from the selected character and stores InfoMode.
void UpdateInfoBar(ViewState& st, ViewHost& host);

// The two separator lines at the top of the info bar, `width` wide.
void InfoCV_Paint(QPainter& g, int width, const QColor& fill, const QColor& lightBevel);

// ViewSB loaded from the state of the current view: maximum, then value,
// with its signals blocked.
void loadScrollBar(const ViewState& st, QScrollBar& bar);

// A face of the catalogue by its font name, at a size in pixels, drawing only
// its own glyphs.
QFont fontForName(const QString& name, int pixelSize);

// The small interface font of labels and captions; 0 asks for its default size.
QFont smallSystemFont(int pixelSize, bool bold = false);

// Gives way to the event loop: Platform::yieldPoint(), or the test hook.
void yieldNow();

// Tests step a run yield by yield through this hook; empty restores the default.
void setYieldHookForTest(std::function<void()> hook);

} // namespace Views
