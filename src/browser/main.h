#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QImage>
#include <QMainWindow>
#include <QPoint>
#include <QString>
#include <QStringList>

#include "browser/customphrase.h"
#include "browser/viewinput.h"
#include "browser/views.h"
#include "fontdata/fontdata.h"
#include "platform/menurouter.h"

class CanvasControl;
class EncodingWrapper;
class FontListBox;
class QLabel;
class QScrollBar;
class QTextEdit;
class TabCanvas;

namespace Platform {
class CooperativeThread;
class MenuItem;
}

// The font browser's main window: the font list, the splitter, the tab strip,
// the content canvas with its scroll bar, the info bar and the rendering
// thread GPort. One instance at a time, reached through instance().
//
// Geometry is that of the window's content area (the central widget): the
// designed frame is 467 by 360 there, below the window's own menu bar.
class Main final : public QMainWindow, public PhraseTarget, private Views::ViewHost
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Main)

public:
    // View modes (DrawMode).
    static constexpr int DrawModeMap = 0;
    static constexpr int DrawModeTelescope = 1;
    static constexpr int DrawModeSnapshot = 2;

    // The existing main window (also while hidden), else a new one; never null.
    static Main* instance();

    // Builds the window around a catalogue whose families are not built yet
    // (the constructor builds them); null uses the installed fonts.
    explicit Main(std::unique_ptr<FontData> fonts = nullptr);
    ~Main() override;

    // The render restart: stops a run that is still going, then runs GPort.
    // forceMap marks the character map's glyph picture for rebuilding.
    void RefreshContent(bool forceMap);
    // Makes the encoding (a Platform::EncodingCode) current, from a table
    // cache kept for the whole run and shared by every window.
    void ChangeEncoding(std::uint32_t encoding);
    // The Snapshot view's phrase; also remembered as the custom phrase.
    void SetCurrentPhrase(const QString& text) override;

    // The phrase of the Snapshot view, and the custom phrase the phrase
    // dialog starts from.
    QString CurrentPhrase() const { return m_view.CurrentPhrase; }
    QString UserPhrase() const override { return m_view.UserPhrase; }

    // Controls, by their names.
    FontListBox* FontLB() const { return m_fontLB; }
    CanvasControl* ResizeCntl() const { return m_resizeCntl; }
    CanvasControl* ContentCV() const { return m_contentCV; }
    QScrollBar* ViewSB() const { return m_viewSB; }
    TabCanvas* TabsCV() const { return m_tabsCV; }
    CanvasControl* InfoCV() const { return m_infoCV; }
    QLabel* NameST() const { return m_nameST; }
    QLabel* InfoST() const { return m_infoST; }
    Platform::CooperativeThread* GPort() const { return m_gport; }
    QTextEdit* CopyField() const { return m_copyField; }

    // Read access to the window's state, for its collaborators and tests.
    FontData* Fonts() const { return m_fonts.get(); }
    const EncodingWrapper* EncW() const { return m_encW.get(); }
    // The fields that the views read and write.
    const Views::ViewState& viewState() const { return m_view; }
    bool isInitialized() const { return m_view.mInitialized; }
    int drawMode() const { return m_view.DrawMode; }
    int cellX() const { return m_view.CellX; }
    int cellY() const { return m_view.CellY; }
    int infoMode() const { return m_view.InfoMode; }
    int keyboardMode() const { return m_view.KeyboardMode; }
    int posX() const { return pPosX; }
    bool stopThread() const { return m_view.StopThread; }
    bool refreshCMap() const { return m_view.RefreshCMap; }
    bool fontClick() const { return FontClick; }
    int scrollYValue(int mode) const { return m_view.ScrollYValue.at(std::size_t(mode)); }
    int scrollYMax(int mode) const { return m_view.ScrollYMax.at(std::size_t(mode)); }
    // Width and height of the content area, the window's Width and Height.
    int contentWidth() const;
    int contentHeight() const;

    // The clock of the splitter's double press, in microseconds.
    void setMicrosecondsClock(std::function<double()> clock);
    // Counts every run of GPort that got past the initialisation test (tests).
    int renderCount() const { return m_renderCount; }
    // Replaces the views' rendering of a run; the body runs on GPort.
    void setRenderBodyForTesting(std::function<void()> body);
    // Chooses from the phrase menu in place of the pop-up: given the items
    // and the screen point, returns the chosen text or nothing (tests).
    using PhraseMenuChooser = std::function<std::optional<QString>(const QStringList& items, QPoint at)>;
    void setPhraseMenuForTesting(PhraseMenuChooser chooser);

    // Window build, in the order the constructor runs it.
    void Layout();
    void CreateControls();

    // Control event handlers.
    void FontLB_Open();
    void FontLB_ExpandRow(int row);
    void FontLB_Change();
    void FontLB_CollapseRow(int row);
    void FontLB_DoubleClick();
    bool FontLB_KeyDown(int key);
    bool FontLB_CellClick(int row);
    void ResizeCntl_Paint(QPainter& g);
    bool ResizeCntl_MouseDown(int x, int y);
    void ResizeCntl_MouseDrag(int x, int y);
    void ResizeCntl_MouseEnter();
    void ResizeCntl_MouseExit();
    bool ContentCV_MouseDown(int x, int y);
    // delta1 is the vertical wheel angle in eighths of a degree (120 for one
    // notch of a common wheel), positive toward the user, which scrolls down.
    bool ContentCV_MouseWheel(int x, int y, int delta1, int delta2);
    void ViewSB_ValueChanged();
    void TabsCV_Open();
    void TabsCV_ValueChanged(int index);
    void GPort_Run();
    void InfoCV_Paint(QPainter& g);

    // Window events.
    void Event_Open();
    void Event_Close();
    void Event_Activate();
    void Event_Deactivate();
    bool Event_CancelClose(bool appQuitting);
    void Event_Resizing();
    void Event_Resized();
    // A key that the focused control did not take; true when handled.
    bool Event_KeyDown(const QString& key);
    // Check marks and enabling of the window's menu items.
    void Event_EnableMenuItems();

    // Menu items of the application's menu bar, by name anywhere in its
    // tree (a separator by its Index as well); null when there is none.
    // Throws NilObjectException without a menu bar, IllegalCastException when
    // the item is not of the class its name stands for (the About and Quit
    // items are of their own classes).
    Platform::MenuItem* MenuItemNamed(const QString& name, int index = -1) const;
    Platform::MenuItem* Separator(int index) const;
    // The accessors the menu enabling uses.
    Platform::MenuItem* EncodingMenu() const;
    Platform::MenuItem* EditCopy() const;
    Platform::MenuItem* InfoBarKeyboard() const;
    Platform::MenuItem* InfoBarCurrent() const;
    Platform::MenuItem* InfoBarUTF8() const;
    Platform::MenuItem* InfoBarUTF16() const;
    Platform::MenuItem* KeyboardUSEnglish() const;
    Platform::MenuItem* KeyboardBritish() const;
    Platform::MenuItem* KeyboardDutch() const;
    Platform::MenuItem* KeyboardFrench() const;
    Platform::MenuItem* KeyboardGerman() const;
    Platform::MenuItem* KeyboardSpanish() const;

    // Binds the window's 43 commands by item name on window, with its menu
    // enabling.
    void AddMenuHandlers(Main* window);

    // The window's commands, in binding order; each returns whether the
    // command counts as handled.
    bool FilePageSetup_Action();
    bool FilePrintPreview_Action();
    bool ViewFontList_Action();
    bool EncodingMacRoman_Action();
    bool EncodingWindowsANSI_Action();
    bool EncodingLatin1_Action();
    bool EncodingLatin2_Action();
    bool EncodingLatin3_Action();
    bool EncodingLatin4_Action();
    bool EncodingLatin5_Action();
    bool EncodingASCII_Action();
    bool EncodingLatinUSDOS_Action();
    bool EncodingMacHebrew_Action();
    bool EncodingMacCyrillic_Action();
    bool EncodingCryllicISO_Action();
    bool EncodingMacCentEuro_Action();
    bool EncodingMacGreek_Action();
    bool EncodingMacTurkish_Action();
    bool EncodingMacArabic_Action();
    bool FileClose_Action();
    bool EncodingHebrewISO_Action();
    bool EncodingArabicISO_Action();
    bool EncodingUnicode_Action();
    bool ViewNextFamily_Action();
    bool ViewPreviousFamily_Action();
    bool ViewPreviousFont_Action();
    bool ViewNextFont_Action();
    bool EncodingGreekISO_Action();
    bool InfoBarKeyboard_Action();
    bool InfoBarCurrent_Action();
    bool InfoBarUTF8_Action();
    bool InfoBarUTF16_Action();
    bool KeyboardUSEnglish_Action();
    bool KeyboardGerman_Action();
    bool KeyboardSpanish_Action();
    bool KeyboardFrench_Action();
    bool KeyboardDutch_Action();
    bool KeyboardBritish_Action();
    bool ViewCharacterMap_Action();
    bool ViewTelescope_Action();
    bool ViewAlphabet_Action();
    bool EditCopyPlain_Action();
    bool EditCopy_Action();

    // The run-long table of one encoding, shared by every window (tests).
    static std::shared_ptr<const EncodingWrapper> cachedEncoding(std::uint32_t encoding);

protected:
    void RepositionWidgets();
    void SetFontSelection();
    void SwitchMode(int mode);
    void UpdateInfoBar();

    bool event(QEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a run does to the controls around the content picture.
    QSize canvasSize() const override;
    qreal pictureScale() const override;
    void showPicture(const QImage& picture, int y) override;
    void setTitle(const QString& title) override;
    void setNameText(const QString& text) override;
    void setInfoText(const QString& text) override;
    void setScrollBar(int value, int maximum) override;

    friend class MainTestAccess;

    void applyEdgeLocks(const QSize& oldSize, const QSize& newSize);
    void layoutInfoLabels();
    void loadScrollBar(int value, int maximum);
    void publish();
    void showPhraseMenu(int x, int y);
    bool encodingCommand(std::uint32_t encoding);
    bool infoModeCommand(int mode);
    bool keyboardCommand(int mode);
    bool viewCommand(int mode);
    bool fontMoveCommand(void (FontData::*move)());
    QString selectedCharacter() const;
    bool selectFaceRow(int first, int count);
    int shownListLeft() const;
    void restoreFrame();
    // Where a stored frame of the window opens: in reach on the screens.
    QPoint reachablePosition(QPoint stored, QSize frame) const;
    int menuHeight() const;
    // The content area's largest size: the designed maximum within the
    // screens' combined available area.
    QSize largestContentSize() const;
    void applyLargestSize();
    // Asks the window system to take a size past the window's bounds back;
    // true when the size must not reach the widget.
    bool takeBackSize();
    void storeSubset();
    int openWindowCount() const;
    int splitterLimit() const;
    void scheduleContentRefresh();

    // Font list and splitter state.
    int WidgetX = 0;
    int pPosX = 0;
    bool FontClick = false;

    // The view fields (mInitialized, CellX, DrawMode, StopThread, buffer,
    // the per-view scroll state ...), shared with the renderers. Fonts and
    // EncW point into m_fonts and m_encW.
    Views::ViewState m_view;
    // The current encoding's table, owned by the run-long cache.
    std::shared_ptr<const EncodingWrapper> m_encW;

    // The catalogue, built by the constructor before any control exists.
    std::unique_ptr<FontData> m_fonts;

    // Controls, owned by the Qt tree.
    QWidget* m_surface = nullptr;
    FontListBox* m_fontLB = nullptr;
    CanvasControl* m_resizeCntl = nullptr;
    CanvasControl* m_contentCV = nullptr;
    QScrollBar* m_viewSB = nullptr;
    TabCanvas* m_tabsCV = nullptr;
    CanvasControl* m_infoCV = nullptr;
    QLabel* m_nameST = nullptr;
    QLabel* m_infoST = nullptr;
    Platform::CooperativeThread* m_gport = nullptr;
    QTextEdit* m_copyField = nullptr;

    // Edge locks of the controls placed on the content area.
    struct Lock {
        QWidget* widget = nullptr;
        bool left = false;
        bool top = false;
        bool right = false;
        bool bottom = false;
    };
    std::vector<Lock> m_locks;

    // Splitter: the recorded press of a double press, its clock and the grip
    // pictures, built at the first paint.
    double m_pressTime = 0.0;
    int m_pressX = 0;
    int m_pressY = 0;
    std::function<double()> m_microseconds;
    QImage m_grip;
    QImage m_edge;

    // The window's menu handlers (bound by name through MenuRouter).
    Platform::MenuHandlerTable m_menuHandlers;

    std::function<void()> m_renderBody;
    PhraseMenuChooser m_phraseMenuChooser;
    // Wheel angle not yet worth a whole scroll step.
    Views::WheelSteps m_wheel;
    // The canvas scale of the latest run, beside ViewSize.
    qreal m_renderedScale = 0;
    int m_renderCount = 0;
    // Take-backs in a row that the window system answered past the bounds,
    // and a look at the window's size queued after a native geometry report.
    int m_takeBacks = 0;
    bool m_takeBackQueued = false;
    bool m_closed = false;
    bool m_contentRefreshQueued = false;
};
