#pragma once

// Rendering of the main window's three views and of its info bar, kept apart
// from the window class so that it can be driven and tested without one.
//
// How Main uses it (nothing here includes main.h):
// - State: Main keeps its view fields in one `Views::ViewState m_view`, by the
//   same names (DrawMode, CellX, CellY, ScrollYValue, ScrollYMax, ViewSize,
//   StopThread, RefreshCMap, ChrMap, buffer, CurrentPhrase, UserPhrase,
//   InfoMode, KeyboardMode, mInitialized), with m_view.Fonts = m_fonts.get()
//   and m_view.EncW = m_encW.get() after each ChangeEncoding.
// - Host: Main (or a small adaptor it owns) implements `Views::ViewHost`:
//   canvasSize() is ContentCV's size; showPicture() keeps the picture and its
//   y and calls ContentCV->update() (the paint event draws only that);
//   setTitle() is setWindowTitle; setNameText()/setInfoText() set NameST and
//   InfoST; setScrollBar() loads ViewSB under a QSignalBlocker, maximum first.
// - Rendering: GPort's run handler is `Views::GPort_Run(m_view, host)`; the
//   menu commands' UpdateInfoBar is `Views::UpdateInfoBar(m_view, host)`;
//   InfoCV's paint is `Views::InfoCV_Paint(g, width, window colour, light
//   colour)`. The renderers poll m_view.StopThread and give way through
//   Platform::yieldPoint() where a restart may come in, and never restart
//   the rendering themselves.
// - Scroll bar: RefreshContent's step 3 and SwitchMode load ViewSB with
//   `Views::loadScrollBar(m_view, *ViewSB)`, which never lets one view's range
//   clamp another view's position.
// - Input (viewinput.h): each handler maps its Qt event onto a pure rule and
//   performs the action returned: ContentCV_MouseDown (RefreshSelection:
//   RefreshContent(false); PhraseMenu: a QMenu of phraseMenuItems() at
//   ContentCV->mapToGlobal({0, 20}), then CurrentPhrase or the CustomPhrase
//   dialog, then RefreshContent(true)); the wheel through WheelSteps and
//   ContentCV_MouseWheel into ViewSB->setValue; ViewSB_ValueChanged (Refresh:
//   RefreshContent(true); DrawBuffer: showPicture(buffer, -value));
//   Event_KeyDown(keyText(key, text)) then RefreshContent(forceMap); SwitchMode
//   then loadScrollBar and, once built, RefreshContent(false).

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
    // Device pixels per logical pixel at which the pictures are drawn, so that
    // they show sharp on a scaled screen; their geometry stays logical.
    virtual qreal pictureScale() const { return 1.0; }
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
