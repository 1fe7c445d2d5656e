#include "browser/main.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include "browser/canvascontrol.h"
#include "browser/customphrase.h"
#include "browser/fontlistbox.h"
#include "browser/printingprefs.h"
#include "browser/styledcopy.h"
#include "browser/styledcopyfield.h"
#include "browser/tabcanvas.h"
#include "browser/viewinput.h"
#include "browser/viewsupport.h"
#include "fontdata/encodingwrapper.h"
#include "fontdata/fontdata.h"
#include "platform/appglobals.h"
#include "platform/cooperativethread.h"
#include "platform/dictionary.h"
#include "platform/exceptions.h"
#include "platform/installedfonts.h"
#include "platform/menubar.h"
#include "platform/menuitem.h"
#include "platform/textencoding.h"
#include "platform/windowsystem.h"
#include "platform/yield.h"
#include "prefs/bprefs.h"
#include "prefs/prefkeys.h"

namespace {

// Designed window, in content-area pixels.
constexpr int DesignedWidth = 467;
constexpr int DesignedHeight = 360;
constexpr int MinWidth = 360;
constexpr int MinHeight = 250;
constexpr int MaxSize = 32000;
// Take-backs in a row that the window system may answer with another size
// past the bounds before the window stops asking: a window manager that
// insists on its own size is not fought.
constexpr int TakeBackLimit = 4;

// A stored frame stays where it was while this much of its top, the menu bar
// or a title bar, lies on a screen: enough to grab or to open a menu.
constexpr int ReachableTopHeight = 24;
constexpr int ReachableTopWidth = 100;
// Stored positions are read within this range: any screen lies inside it,
// and the window's edges computed from it cannot overflow.
constexpr int PositionRange = 1 << 24;

// The font list is hidden below this width; shown again at least this wide.
constexpr int HiddenListWidth = 16;
constexpr int ShownListMinimum = 124;

// Two presses on the splitter closer than this in time and space toggle the list.
constexpr double DoublePressMicroseconds = 375000.0;
constexpr double DoublePressDistance = 4.0;

constexpr int CellCount = 16;

// The info bar's labels, in the bar's coordinates as designed (bar 335 wide).
constexpr int DesignedInfoBarWidth = 335;
constexpr int InfoLabelTop = 1;
constexpr int InfoLabelHeight = 15;
constexpr int InfoNameLeft = 4;
constexpr int InfoNameWidth = 191;
constexpr int InfoValueLeft = 215;
constexpr int InfoValueMinimumWidth = 100;
constexpr int InfoValueRightMargin = 20;

const QString DefaultPhrase = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
constexpr const char* SplitterLayoutKey = "Rz6";

QPointer<Main> g_main;

// One character table per encoding, built on first use and kept for the run,
// so that every window shares them.
std::map<std::uint32_t, std::shared_ptr<const EncodingWrapper>> g_encodingList;

double steadyMicroseconds()
{
    using namespace std::chrono;
    return double(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

// An Int32 entry of the store, or the default when it is absent or holds
// something that is no number.
int prefInt(std::int32_t key, int defaultValue)
{
    const Platform::Variant value = BPrefs::Lookup(key, defaultValue);
    if (!value.IsNumeric())
        return defaultValue;
    try {
        return value.toInt32();
    } catch (const std::exception&) {
        return defaultValue;
    }
}

QString prefString(std::int32_t key, const QString& defaultValue)
{
    const Platform::Variant value = BPrefs::Lookup(key, defaultValue);
    return value.IsString() ? value.toQString() : defaultValue;
}

bool isKnownEncoding(std::uint32_t code)
{
    const std::vector<std::uint32_t>& known = EncodingWrapper::KnownEncodings();
    return code == Platform::EncodingCode::UTF8 || std::find(known.begin(), known.end(), code) != known.end();
}

bool isIntegerEntry(const Platform::Variant& value)
{
    return value.IsNumeric();
}

} // namespace

Main* Main::instance()
{
    if (!g_main)
        g_main = new Main;
    return g_main;
}

Main::Main(std::unique_ptr<FontData> fonts)
    : QMainWindow(nullptr)
    , m_fonts(fonts ? std::move(fonts) : std::make_unique<FontData>())
    , m_microseconds(&steadyMicroseconds)
{
    if (!g_main)
        g_main = this;
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Main"));
    m_view.Fonts = m_fonts.get();

    // The catalogue comes first: the font list's Open fills from it.
    m_fonts->BuildFontFamilies();

    Layout();
    CreateControls();
    // The controls' Open events, then the window's.
    FontLB_Open();
    TabsCV_Open();
    Event_Open();
    AddMenuHandlers(this);

    m_view.mInitialized = true;
    RefreshContent(true);
}

Main::~Main()
{
    // The body's frames refer to this window: unwind them while it is whole.
    m_view.StopThread = true;
    if (m_gport)
        m_gport->stop();
    if (Platform::activeWnd() == this)
        Platform::setActiveWnd(nullptr);
}

void Main::Layout()
{
    if (Platform::MenuBar* bar = Platform::MenuBar::application())
        setMenuBar(bar->createWidget(this));

    m_surface = new QWidget(this);
    m_surface->setObjectName(QStringLiteral("MainContent"));
    m_surface->setMinimumSize(MinWidth, MinHeight);
    setCentralWidget(m_surface);
    m_surface->installEventFilter(this);
    applyLargestSize();
    // The bound follows the screens as they come, go and change.
    const auto watchScreen = [this](QScreen* screen) {
        connect(screen, &QScreen::availableGeometryChanged, this, &Main::applyLargestSize);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watchScreen(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this, watchScreen](QScreen* screen) {
        watchScreen(screen);
        applyLargestSize();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, [this] {
        // Asked once the screen has left the list.
        QTimer::singleShot(0, this, &Main::applyLargestSize);
    });

    setWindowTitle(QStringLiteral("Untitled"));
    m_surface->resize(DesignedWidth, DesignedHeight);
    resize(DesignedWidth, DesignedHeight + menuHeight());
}

int Main::menuHeight() const
{
    return menuWidget() ? menuWidget()->sizeHint().height() : 0;
}

// The designed 32000 square was never larger than the screens on the
// platform it was designed for. On X11 a resize request is granted whatever
// its size, and every picture of the window grows with it: so the window is
// never larger than the screens' combined available area either.
QSize Main::largestContentSize() const
{
    QRect available;
    for (const QScreen* screen : QGuiApplication::screens())
        available |= screen->availableGeometry();
    QSize largest(MaxSize, MaxSize);
    if (!available.isEmpty())
        largest = largest.boundedTo(QSize(available.width(), available.height() - menuHeight()));
    return largest.expandedTo(QSize(MinWidth, MinHeight));
}

void Main::applyLargestSize()
{
    const QSize largest = largestContentSize();
    m_surface->setMaximumSize(largest);
    setMaximumSize(largest.width(), largest.height() + menuHeight());
}

void Main::CreateControls()
{
    m_fontLB = new FontListBox(m_surface);
    m_fontLB->setObjectName(QStringLiteral("FontLB"));
    m_fontLB->setGeometry(-1, -1, 124, 362);
    m_fontLB->setFont(TabCanvas::CaptionFont());
    m_locks.push_back({m_fontLB, true, true, false, true});
    connect(m_fontLB, &FontListBox::ExpandRow, this, &Main::FontLB_ExpandRow);
    connect(m_fontLB, &FontListBox::Change, this, &Main::FontLB_Change);
    connect(m_fontLB, &FontListBox::CollapseRow, this, &Main::FontLB_CollapseRow);
    connect(m_fontLB, &FontListBox::DoubleClick, this, &Main::FontLB_DoubleClick);
    m_fontLB->onKeyDown = [this](int key) { return FontLB_KeyDown(key); };
    connect(m_fontLB, &FontListBox::CellClick, this, &Main::FontLB_CellClick);

    m_resizeCntl = new CanvasControl(m_surface);
    m_resizeCntl->setObjectName(QStringLiteral("ResizeCntl"));
    m_resizeCntl->setGeometry(123, 0, 9, 360);
    m_resizeCntl->setFocusPolicy(Qt::NoFocus);
    m_locks.push_back({m_resizeCntl, false, true, false, true});
    m_resizeCntl->onPaint = [this](QPainter& g) { ResizeCntl_Paint(g); };
    m_resizeCntl->onMouseDown = [this](int x, int y) { return ResizeCntl_MouseDown(x, y); };
    m_resizeCntl->onMouseDrag = [this](int x, int y) { ResizeCntl_MouseDrag(x, y); };
    m_resizeCntl->onMouseEnter = [this] { ResizeCntl_MouseEnter(); };
    m_resizeCntl->onMouseExit = [this] { ResizeCntl_MouseExit(); };

    m_contentCV = new CanvasControl(m_surface);
    m_contentCV->setObjectName(QStringLiteral("ContentCV"));
    m_contentCV->setGeometry(132, 24, 320, 320);
    m_contentCV->setFocusPolicy(Qt::StrongFocus);
    m_contentCV->setAcceptTabs(true);
    m_contentCV->setEraseBackground(false);
    m_contentCV->setAttribute(Qt::WA_OpaquePaintEvent);
    m_locks.push_back({m_contentCV, true, true, true, true});
    // The canvas only shows the last published picture: a paint never
    // restarts the rendering, a new size does (once the resizes settle).
    m_contentCV->onResized = [this] { scheduleContentRefresh(); };
    // Moved to a screen of another scale: the picture must be drawn anew.
    m_contentCV->onScaleChanged = [this] { scheduleContentRefresh(); };
    m_contentCV->onMouseDown = [this](int x, int y) {
        ContentCV_MouseDown(x, y);
        return false;
    };
    // Qt's angle is positive away from the user; the handler's toward.
    m_contentCV->onWheel = [this](int angleDeltaY) { ContentCV_MouseWheel(0, 0, -angleDeltaY, 0); };

    m_viewSB = new QScrollBar(Qt::Vertical, m_surface);
    m_viewSB->setObjectName(QStringLiteral("ViewSB"));
    m_viewSB->setGeometry(452, 23, 16, 321);
    m_viewSB->setRange(0, 0);
    m_viewSB->setValue(0);
    m_viewSB->setSingleStep(1);
    m_viewSB->setPageStep(16);
    m_viewSB->setTracking(true);
    m_viewSB->setFocusPolicy(Qt::StrongFocus);
    m_locks.push_back({m_viewSB, false, true, true, true});
    connect(m_viewSB, &QScrollBar::valueChanged, this, [this] { ViewSB_ValueChanged(); });

    m_tabsCV = new TabCanvas(m_surface);
    m_tabsCV->setObjectName(QStringLiteral("TabsCV"));
    m_tabsCV->setGeometry(132, 0, 335, 24);
    m_tabsCV->setFocusPolicy(Qt::NoFocus);
    m_locks.push_back({m_tabsCV, true, true, true, false});
    connect(m_tabsCV, &TabCanvas::ValueChanged, this, &Main::TabsCV_ValueChanged);

    m_infoCV = new CanvasControl(m_surface);
    m_infoCV->setObjectName(QStringLiteral("InfoCV"));
    m_infoCV->setGeometry(132, 344, 335, 16);
    m_infoCV->setFocusPolicy(Qt::NoFocus);
    m_locks.push_back({m_infoCV, true, false, true, true});
    m_infoCV->onPaint = [this](QPainter& g) { InfoCV_Paint(g); };

    // The labels live in the info bar and are placed from its width
    // (layoutInfoLabels), wherever the splitter and the window's edge are.
    m_nameST = new QLabel(m_infoCV);
    m_nameST->setObjectName(QStringLiteral("NameST"));
    m_nameST->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_nameST->setFont(TabCanvas::CaptionFont());

    m_infoST = new QLabel(m_infoCV);
    m_infoST->setObjectName(QStringLiteral("InfoST"));
    m_infoST->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_infoST->setFont(TabCanvas::CaptionFont());
    m_infoST->setToolTip(QStringLiteral("Keyboard Shortcut"));
    layoutInfoLabels();

    m_gport = new Platform::CooperativeThread(this);
    m_gport->setObjectName(QStringLiteral("GPort"));
    m_gport->setRunHandler([this] { GPort_Run(); });

    m_copyField = new StyledCopyField(m_surface);
    m_copyField->setObjectName(QStringLiteral("CopyField"));
    m_copyField->setGeometry(-1, -56, 80, 22);
    m_copyField->setAcceptRichText(true);
    m_copyField->setFocusPolicy(Qt::NoFocus);
    m_copyField->setEnabled(false);
    m_copyField->setVisible(false);

    QWidget::setTabOrder(m_fontLB, m_contentCV);
    QWidget::setTabOrder(m_contentCV, m_viewSB);
}

int Main::contentWidth() const
{
    return m_surface->width();
}

int Main::contentHeight() const
{
    return m_surface->height();
}

void Main::setMicrosecondsClock(std::function<double()> clock)
{
    m_microseconds = clock ? std::move(clock) : std::function<double()>(&steadyMicroseconds);
}

void Main::setRenderBodyForTesting(std::function<void()> body)
{
    m_renderBody = std::move(body);
}

// Locked edges follow the content area's edges by the amount it changed.
void Main::applyEdgeLocks(const QSize& oldSize, const QSize& newSize)
{
    const int dw = newSize.width() - oldSize.width();
    const int dh = newSize.height() - oldSize.height();
    for (const Lock& lock : m_locks) {
        QRect g = lock.widget->geometry();
        if (lock.left && lock.right)
            g.setWidth(g.width() + dw);
        else if (lock.right)
            g.moveLeft(g.left() + dw);
        if (lock.top && lock.bottom)
            g.setHeight(g.height() + dh);
        else if (lock.bottom)
            g.moveTop(g.top() + dh);
        lock.widget->setGeometry(g);
    }
    layoutInfoLabels();
}

// The labels' designed places in the info bar (335 wide as designed): the
// name 4 pixels in from the bar's left end, the value right-aligned and
// ending 20 pixels before its right end, which is the window's. Both stretch
// with the bar, whether the window's edge or the splitter changed its width;
// the value keeps at least its designed width of 100 so that a narrow bar
// never cuts it. A value longer than its place ("Option-U, then Shift-O")
// widens to the left and the name gives way: a key combination cut at its
// start is useless, a long name cut at its end still reads.
void Main::layoutInfoLabels()
{
    const int barWidth = m_infoCV->width();
    const int valueRight = barWidth - InfoValueRightMargin;
    const int designedLeft = std::max(0, std::min(InfoValueLeft, valueRight - InfoValueMinimumWidth));
    const int needed = static_cast<int>(std::ceil(QFontMetricsF(m_infoST->font()).horizontalAdvance(m_infoST->text())));
    const int valueLeft = std::max(std::min(designedLeft, InfoNameLeft), std::min(designedLeft, valueRight - needed));
    m_infoST->setGeometry(valueLeft, InfoLabelTop, std::max(0, valueRight - valueLeft), InfoLabelHeight);

    const int designedGap = InfoValueLeft - (InfoNameLeft + InfoNameWidth);
    const int textLeft = std::max(valueLeft, valueRight - needed);
    const int nameRight = std::min(barWidth - (DesignedInfoBarWidth - InfoNameLeft - InfoNameWidth),
                                   textLeft - designedGap);
    m_nameST->setGeometry(InfoNameLeft, InfoLabelTop, std::max(0, nameRight - InfoNameLeft), InfoLabelHeight);
}

bool Main::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Resize)
        return takeBackSize();
    if (watched == m_surface && event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        if (resize->oldSize().isValid() && resize->oldSize() != resize->size()) {
            applyEdgeLocks(resize->oldSize(), resize->size());
            Event_Resized();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Render restart and the rendering thread

void Main::loadScrollBar(int value, int maximum)
{
    // Loaded silently: the bar's change handler must not write one view's
    // position into another's state while the bar is being refilled.
    const QSignalBlocker blocker(m_viewSB);
    m_viewSB->setRange(0, std::max(0, maximum));
    m_viewSB->setValue(value);
}

void Main::RefreshContent(bool forceMap)
{
    if (!m_view.mInitialized)
        return;
    if (Platform::CooperativeThread::current() == m_gport) {
        // Waiting here for the thread to stop would wait for itself.
        Platform::appLog(QStringLiteral("RefreshContent called from the rendering thread"));
        return;
    }
    if (forceMap)
        m_view.RefreshCMap = true;
    loadScrollBar(m_view.ScrollYValue[std::size_t(m_view.DrawMode)], m_view.ScrollYMax[std::size_t(m_view.DrawMode)]);
    if (m_gport->state() == Platform::CooperativeThread::StateRunning) {
        // A run that has not begun reads the state when it begins, so it
        // renders this request too. Asking it to stop would be lost: a run
        // clears the request as its first step, and the wait below would
        // then last that whole rendering.
        if (!m_gport->hasBegun())
            return;
        m_view.StopThread = true;
        // Ends at the rendering's next poll point.
        m_gport->yieldUntilEnded();
    }
    m_gport->run();
}

void Main::GPort_Run()
{
    m_view.StopThread = false;
    if (!m_view.mInitialized)
        return;
    ++m_renderCount;
    const QSize size = canvasSize();
    m_view.ViewSize = {size.width(), size.height()};
    m_renderedScale = pictureScale();
    if (!m_renderBody) {
        Views::GPort_Run(m_view, *this);
        return;
    }
    m_renderBody();
    if (!m_view.StopThread)
        publish();
    UpdateInfoBar();
}

void Main::publish()
{
    showPicture(m_view.buffer, m_view.DrawMode == DrawModeSnapshot ? -m_view.ScrollYValue[2] : 0);
    if (m_view.DrawMode == DrawModeSnapshot) {
        const std::shared_ptr<FontFamily> family = m_fonts->ActiveFamily();
        setTitle((family ? family->Name() : QString()) + QStringLiteral(" Family"));
    } else {
        setTitle(m_fonts->ActiveFont());
    }
}

QSize Main::canvasSize() const
{
    return m_contentCV->size();
}

qreal Main::pictureScale() const
{
    return Views::Support::pictureScale(*m_contentCV);
}

void Main::showPicture(const QImage& picture, int y)
{
    m_contentCV->setPicture(picture, y);
}

void Main::setTitle(const QString& title)
{
    setWindowTitle(title);
}

void Main::setNameText(const QString& text)
{
    m_nameST->setText(text);
}

void Main::setInfoText(const QString& text)
{
    m_infoST->setText(text);
    layoutInfoLabels();
}

void Main::setScrollBar(int value, int maximum)
{
    loadScrollBar(value, maximum);
}

void Main::UpdateInfoBar()
{
    Views::UpdateInfoBar(m_view, *this);
}

void Main::InfoCV_Paint(QPainter& g)
{
    const QPalette& palette = m_infoCV->palette();
    Views::InfoCV_Paint(g, m_infoCV->width(), palette.color(QPalette::Window), palette.color(QPalette::Light));
}

void Main::scheduleContentRefresh()
{
    if (!m_view.mInitialized || m_contentRefreshQueued)
        return;
    // Resizes come in bursts while the user drags; one restart serves them.
    m_contentRefreshQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_contentRefreshQueued = false;
        const QSize size = m_contentCV->size();
        if (size.width() != m_view.ViewSize[0] || size.height() != m_view.ViewSize[1]
            || pictureScale() != m_renderedScale)
            RefreshContent(false);
    });
}

// ---- View mode (the tab strip)

void Main::TabsCV_Open()
{
    m_tabsCV->AppendTab(QStringLiteral("Character Map"));
    m_tabsCV->AppendTab(QStringLiteral("Telescope"));
    m_tabsCV->AppendTab(QStringLiteral("Snapshot"));
    // The strip ignores an index outside its tabs, so a damaged entry leaves view 0.
    m_tabsCV->Value(prefInt(PrefDrawMode, DrawModeMap));
}

void Main::TabsCV_ValueChanged(int index)
{
    SwitchMode(index);
}

void Main::SwitchMode(int mode)
{
    if (!Views::SwitchMode(m_view, mode))
        return;
    Views::loadScrollBar(m_view, *m_viewSB);
    if (m_view.mInitialized)
        RefreshContent(false);
}

// ---- Content input

bool Main::ContentCV_MouseDown(int x, int y)
{
    const QPointer<Main> alive(this);
    switch (Views::ContentCV_MouseDown(m_view, x, y, m_contentCV->size(), m_viewSB->value())) {
    case Views::PressAction::RefreshSelection:
        RefreshContent(false);
        break;
    case Views::PressAction::PhraseMenu:
        showPhraseMenu(x, y);
        break;
    case Views::PressAction::None:
        break;
    }
    // The menu and the dialog run their own loops: the window may be gone.
    if (alive)
        m_contentCV->setFocus(Qt::MouseFocusReason);
    return true;
}

void Main::setPhraseMenuForTesting(PhraseMenuChooser chooser)
{
    m_phraseMenuChooser = std::move(chooser);
}

void Main::showPhraseMenu(int, int)
{
    // At the canvas's left edge, 20 pixels below its top: under the header.
    const QPoint at = m_contentCV->mapToGlobal(QPoint(0, 20));
    const QStringList items = Views::phraseMenuItems();
    std::optional<QString> chosen;
    if (m_phraseMenuChooser) {
        chosen = m_phraseMenuChooser(items, at);
    } else {
        QMenu menu(this);
        for (const QString& text : items)
            menu.addAction(text);
        if (const QAction* action = menu.exec(at))
            chosen = action->text();
    }
    if (!chosen)
        return;
    if (Views::isCustomPhraseItem(*chosen)) {
        const QPointer<Main> alive(this);
        CustomPhrase::ShowModalWithin(this, this);
        if (!alive)
            return;
    } else {
        m_view.CurrentPhrase = *chosen;
    }
    RefreshContent(true);
}

bool Main::ContentCV_MouseWheel(int, int, int delta1, int)
{
    const Views::WheelRate rate
        = Views::wheelRate(m_view.DrawMode, QApplication::wheelScrollLines(), m_contentCV->width());
    const int steps = m_wheel.take(delta1, rate);
    if (const std::optional<int> value = Views::ContentCV_MouseWheel(m_viewSB->value(), m_viewSB->maximum(), steps))
        m_viewSB->setValue(*value);
    return false;
}

void Main::ViewSB_ValueChanged()
{
    const int value = m_viewSB->value();
    switch (Views::ViewSB_ValueChanged(m_view, value, m_viewSB->maximum())) {
    case Views::ScrollAction::Refresh:
        RefreshContent(true);
        break;
    case Views::ScrollAction::DrawBuffer:
        showPicture(m_view.buffer, -value);
        break;
    case Views::ScrollAction::None:
        break;
    }
}

bool Main::Event_KeyDown(const QString& key)
{
    const Views::KeyResult result = Views::Event_KeyDown(m_view, key);
    if (!result.handled)
        return false;
    RefreshContent(result.forceMap);
    return true;
}

void Main::keyPressEvent(QKeyEvent* event)
{
    // Command combinations are the menus' business, never a typed character.
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier);
    if (!command && Event_KeyDown(Views::keyText(event->key(), event->text()))) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}


void Main::SetCurrentPhrase(const QString& text)
{
    m_view.CurrentPhrase = text;
    m_view.UserPhrase = text;
    RefreshContent(true);
}

// ---- Encoding and font selection

std::shared_ptr<const EncodingWrapper> Main::cachedEncoding(std::uint32_t encoding)
{
    const auto it = g_encodingList.find(encoding);
    return it == g_encodingList.end() ? nullptr : it->second;
}

void Main::ChangeEncoding(std::uint32_t encoding)
{
    auto it = g_encodingList.find(encoding);
    if (it == g_encodingList.end())
        it = g_encodingList.emplace(encoding, std::make_shared<const EncodingWrapper>(encoding)).first;
    m_encW = it->second;
    m_view.EncW = m_encW.get();
    m_view.ScrollYValue[0] = 0;
    m_view.ScrollYMax[0] = m_encW->RowCount() - CellCount;
    loadScrollBar(m_view.ScrollYValue[0], m_view.ScrollYMax[0]);
}

void Main::SetFontSelection()
{
    const std::shared_ptr<FontFamily> family = m_fonts->ActiveFamily();
    if (!family)
        return;
    for (int i = 0; i < m_fontLB->ListCount(); ++i) {
        const FontFamily* tag = m_fontLB->familyTag(i);
        if (tag == family.get()) {
            if (m_fontLB->Expanded(i)) {
                // Selecting the open folder would make its first face active:
                // select the row of the active face below it instead.
                if (selectFaceRow(i + 1, int(family->Count())))
                    return;
                m_fontLB->setListIndex(i);
            } else if (m_fontLB->ListIndex() == i) {
                RefreshContent(true);
            } else {
                m_fontLB->setListIndex(i);
            }
            return;
        }
        const QString text = tag ? tag->Name() : m_fontLB->nameTag(i);
        if (text.compare(m_fonts->ActiveFont(), Qt::CaseInsensitive) == 0) {
            m_fontLB->setListIndex(i);
            return;
        }
        Platform::yieldPoint();
    }
}

// The face row of the active font among `count` rows from `first`.
bool Main::selectFaceRow(int first, int count)
{
    const int end = std::min(first + count, m_fontLB->ListCount());
    for (int row = first; row < end; ++row) {
        if (!m_fontLB->familyTag(row) && m_fontLB->nameTag(row).compare(m_fonts->ActiveFont(), Qt::CaseInsensitive) == 0) {
            m_fontLB->setListIndex(row);
            return true;
        }
    }
    return false;
}

// ---- Font list

void Main::FontLB_Open()
{
    // The bound is read again at each step, as the catalogue could grow.
    for (std::size_t i = 0; i < m_fonts->FFamilies.size(); ++i) {
        const std::shared_ptr<FontFamily>& family = m_fonts->FFamilies[i];
        if (family->Count() == 1)
            m_fontLB->AddRow(family->Name());
        else
            m_fontLB->AddFolder(family->Name());
        m_fontLB->setFamilyTag(m_fontLB->LastIndex(), family.get());
        Platform::yieldPoint();
    }
}

void Main::FontLB_ExpandRow(int row)
{
    const FontFamily* family = m_fontLB->familyTag(row);
    if (!family)
        return;
    const QStringList styles = family->FontStyles();
    const QStringList& names = family->FontNames();
    for (int i = 0; i < styles.size(); ++i) {
        m_fontLB->AddRow(styles.at(i));
        m_fontLB->setNameTag(m_fontLB->LastIndex(), names.value(i));
        Platform::yieldPoint();
    }
}

void Main::FontLB_Change()
{
    if (!FontClick)
        return;
    const int i = m_fontLB->ListIndex();
    if (i < 0 || i >= m_fontLB->ListCount())
        return;
    if (const FontFamily* family = m_fontLB->familyTag(i))
        m_fonts->ActiveFont(family->FontNames().value(0));
    else
        m_fonts->ActiveFont(m_fontLB->nameTag(i));
    if (m_view.mInitialized)
        RefreshContent(true);
}

void Main::FontLB_CollapseRow(int row)
{
    const FontFamily* family = m_fontLB->familyTag(row);
    if (!family)
        return;
    const int selected = m_fontLB->ListIndex();
    if (row < selected && selected <= row + family->Count())
        m_fontLB->setListIndex(row);
}

void Main::FontLB_DoubleClick()
{
    const int row = m_fontLB->ListIndex();
    if (m_fontLB->familyTag(row))
        m_fontLB->setExpanded(row, !m_fontLB->Expanded(row));
}

bool Main::FontLB_KeyDown(int key)
{
    if (focusWidget() != m_fontLB)
        return false;
    if (key != Qt::Key_Left && key != Qt::Key_Right)
        return false;
    const int row = m_fontLB->ListIndex();
    if (m_fontLB->familyTag(row))
        m_fontLB->setExpanded(row, key == Qt::Key_Right);
    return true;
}

bool Main::FontLB_CellClick(int)
{
    FontClick = true;
    return false;
}

// ---- Splitter

int Main::splitterLimit() const
{
    return contentWidth() / 3;
}

void Main::ResizeCntl_Paint(QPainter& g)
{
    // Drawn at the scale of the surface painted on, and again when it changes.
    const qreal scale = g.device() ? Views::Support::pictureScale(*g.device()) : 1.0;
    if (m_grip.isNull() || m_grip.devicePixelRatio() != scale) {
        // Two half-covering black columns with a clear one between them.
        m_grip = Views::Support::scaledImage(QSize(3, 10), scale, QImage::Format_ARGB32_Premultiplied);
        m_grip.fill(Qt::transparent);
        QPainter p(&m_grip);
        p.fillRect(0, 0, 1, 10, QColor(0, 0, 0, 128));
        p.fillRect(2, 0, 1, 10, QColor(0, 0, 0, 128));
    }
    if (m_edge.isNull() || m_edge.devicePixelRatio() != scale) {
        m_edge = Views::Support::scaledImage(QSize(1, 1), scale, QImage::Format_ARGB32_Premultiplied);
        m_edge.fill(QColor(0, 0, 0, 128));
    }
    const int w = m_resizeCntl->width();
    const int h = m_resizeCntl->height();
    const int gx = int(w / 2.0 - 2.0);
    const int gy = int(h / 2.0 - 5.0);
    g.drawImage(gx, gy, m_grip);
    g.drawImage(QRect(w - 1, 0, 1, h), m_edge);
}

bool Main::ResizeCntl_MouseDown(int x, int y)
{
    const double now = m_microseconds();
    const bool secondOfPair = now - DoublePressMicroseconds < m_pressTime
                              && std::abs(double(m_pressX - x)) < DoublePressDistance
                              && std::abs(double(m_pressY - y)) < DoublePressDistance;
    if (secondOfPair) {
        int left = 0;
        if (m_fontLB->isHidden()) {
            // Never past a third of the window, so no pane gets a negative width.
            left = std::min(std::max(pPosX, ShownListMinimum), splitterLimit());
        }
        m_resizeCntl->move(left, m_resizeCntl->y());
        RepositionWidgets();
    } else {
        WidgetX = x;
        m_pressX = x;
        m_pressY = y;
        m_pressTime = m_microseconds();
    }
    return true;
}

void Main::ResizeCntl_MouseDrag(int x, int)
{
    int newLeft = m_resizeCntl->x() + (x - WidgetX);
    newLeft = std::max(newLeft, 0);
    newLeft = std::min(newLeft, splitterLimit());
    m_resizeCntl->move(newLeft, m_resizeCntl->y());
    RepositionWidgets();
}

void Main::ResizeCntl_MouseEnter()
{
    m_resizeCntl->setCursor(Qt::SplitHCursor);
}

void Main::ResizeCntl_MouseExit()
{
    m_resizeCntl->unsetCursor();
}

// ---- Geometry

void Main::RepositionWidgets()
{
    const int left = m_resizeCntl->x();
    QRect list = m_fontLB->geometry();
    list.setWidth(left);
    m_fontLB->setGeometry(list);
    m_fontLB->setHidden(left < HiddenListWidth);

    pPosX = m_tabsCV->x() - m_resizeCntl->width();
    const int x = left + m_resizeCntl->width();
    const int delta = m_tabsCV->x() - x;
    for (QWidget* pane : {static_cast<QWidget*>(m_tabsCV), static_cast<QWidget*>(m_contentCV),
                          static_cast<QWidget*>(m_infoCV)}) {
        const QRect g = pane->geometry();
        pane->setGeometry(x, g.y(), g.width() + delta, g.height());
    }
    layoutInfoLabels();
    if (delta != 0 && m_view.mInitialized)
        RefreshContent(true);
    BPrefs::SetValue(SplitterLayoutKey, left);
}

void Main::Event_Resizing()
{
    const double limit = contentWidth() / 3.0;
    if (limit < m_resizeCntl->x()) {
        m_resizeCntl->move(int(limit), m_resizeCntl->y());
        RepositionWidgets();
    }
}

void Main::Event_Resized()
{
    Event_Resizing();
}

// ---- Opening, closing and activation

void Main::restoreFrame()
{
    if (!BPrefs::HasKey(PrefMainWindow))
        return;
    // A frame of the wrong shape keeps the designed one.
    const std::shared_ptr<Platform::Dictionary> frame = BPrefs::Value(PrefMainWindow).toDictionary();
    if (!frame)
        return;
    for (const char* key : {"x", "y", "w", "h"}) {
        if (!frame->HasKey(key) || !isIntegerEntry(frame->Value(key)))
            return;
    }
    if (!frame->HasKey("title") || !frame->Value("title").IsString())
        return;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    try {
        x = frame->Value("x").toInt32();
        y = frame->Value("y").toInt32();
        w = frame->Value("w").toInt32();
        h = frame->Value("h").toInt32();
    } catch (const std::exception&) {
        return;
    }
    setWindowTitle(frame->Value("title").toQString());
    const QSize largest = largestContentSize();
    w = std::clamp(w, MinWidth, largest.width());
    h = std::clamp(h, MinHeight, largest.height());
    move(reachablePosition(QPoint(x, y), QSize(w, h + menuHeight())));
    const QSize old = m_surface->size();
    m_surface->resize(w, h);
    resize(w, h + menuHeight());
    // A hidden window gets no resize event yet; the locks must follow now.
    if (old != m_surface->size() && !m_surface->isVisible()) {
        applyEdgeLocks(old, m_surface->size());
        Event_Resized();
    }
}

// A frame stored on a screen that has since gone, or moved off the screens
// by other means, would open out of sight, and the quit would store it there
// again. Kept while a user can reach its top; otherwise moved just far
// enough into the available area of the nearest screen.
QPoint Main::reachablePosition(QPoint stored, QSize frame) const
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return stored;
    const QPoint at(std::clamp(stored.x(), -PositionRange, PositionRange),
                    std::clamp(stored.y(), -PositionRange, PositionRange));

    QRegion available;
    for (const QScreen* screen : screens)
        available += screen->availableGeometry();
    const QRect top(at, QSize(frame.width(), std::max(menuHeight(), ReachableTopHeight)));
    const int enough = std::min(top.width(), ReachableTopWidth);
    for (const QRect& part : available.intersected(top)) {
        if (part.height() == top.height() && part.width() >= enough)
            return stored;
    }

    // The nearest screen; of screens as near, the one sharing the longest
    // span with the window.
    const QRect window(at, frame);
    std::optional<QRect> nearest;
    qint64 nearestDistance = 0;
    int nearestSpan = 0;
    for (const QScreen* screen : screens) {
        const QRect area = screen->availableGeometry();
        if (area.isEmpty())
            continue;
        const qint64 dx = std::max({area.left() - window.right(), window.left() - area.right(), 0});
        const qint64 dy = std::max({area.top() - window.bottom(), window.top() - area.bottom(), 0});
        const qint64 distance = dx * dx + dy * dy;
        const int span = std::max(0, std::min(area.right(), window.right()) - std::max(area.left(), window.left()))
            + std::max(0, std::min(area.bottom(), window.bottom()) - std::max(area.top(), window.top()));
        if (!nearest || distance < nearestDistance || (distance == nearestDistance && span > nearestSpan)) {
            nearest = area;
            nearestDistance = distance;
            nearestSpan = span;
        }
    }
    if (!nearest)
        return stored;
    // Where the window is larger than that screen, its top left shows.
    return {std::max(nearest->left(), std::min(at.x(), nearest->right() + 1 - frame.width())),
            std::max(nearest->top(), std::min(at.y(), nearest->bottom() + 1 - frame.height()))};
}

void Main::Event_Open()
{
    restoreFrame();

    if (BPrefs::HasKey(PrefSplitter)) {
        const Platform::Variant stored = BPrefs::Value(PrefSplitter);
        if (isIntegerEntry(stored)) {
            int left = 0;
            try {
                left = stored.toInt32();
            } catch (const std::exception&) {
                left = m_resizeCntl->x();
            }
            m_resizeCntl->move(std::clamp(left, 0, splitterLimit()), m_resizeCntl->y());
            RepositionWidgets();
        }
    }

    std::uint32_t encoding = Platform::EncodingCode::MacRoman;
    if (BPrefs::HasKey(PrefEncoding)) {
        const Platform::Variant carrier = BPrefs::Value(PrefEncoding);
        if (carrier.IsString()) {
            const std::optional<std::uint32_t> stored = carrier.toByteString().encoding();
            if (stored && isKnownEncoding(*stored))
                encoding = *stored;
        }
    }
    ChangeEncoding(encoding);

    m_view.InfoMode = prefInt(PrefInfoMode, 0);
    m_view.KeyboardMode = prefInt(PrefKeyboardMode, 0);

    m_fonts->ActiveFont(prefString(PrefActiveFont, QStringLiteral("?")));
    setWindowTitle(m_fonts->ActiveFont());
    SetFontSelection();

    // Cells index the character table: a damaged entry must stay on the grid.
    m_view.CellX = std::clamp(prefInt(PrefCellX, 0), 0, CellCount - 1);
    m_view.CellY = std::clamp(prefInt(PrefCellY, 0), 0, CellCount - 1);

    m_view.CurrentPhrase = prefString(PrefCurrentPhrase, DefaultPhrase);
    m_view.UserPhrase = prefString(PrefUserPhrase, QString());

    Platform::setActiveWnd(this);
}

void Main::storeSubset()
{
    const std::uint32_t encoding = m_encW ? m_encW->Encoding() : Platform::EncodingCode::MacRoman;
    BPrefs::SetValue(PrefEncoding, Platform::ByteString(QByteArray(" "), encoding));
    BPrefs::SetValue(PrefActiveFont, m_fonts->ActiveFont());
    BPrefs::SetValue(PrefSplitter, m_resizeCntl->x());
    BPrefs::SetValue(PrefDrawMode, m_view.DrawMode);
}

void Main::Event_Close()
{
    auto frame = std::make_shared<Platform::Dictionary>();
    frame->SetValue("w", contentWidth());
    frame->SetValue("h", contentHeight());
    frame->SetValue("x", x());
    frame->SetValue("y", y());
    frame->SetValue("title", windowTitle());

    const std::uint32_t encoding = m_encW ? m_encW->Encoding() : Platform::EncodingCode::MacRoman;
    BPrefs::SetValue(PrefEncoding, Platform::ByteString(QByteArray(" "), encoding));
    BPrefs::SetValue(PrefKeyboardMode, m_view.KeyboardMode);
    BPrefs::SetValue(PrefActiveFont, m_fonts->ActiveFont());
    BPrefs::SetValue(PrefSplitter, m_resizeCntl->x());
    BPrefs::SetValue(PrefDrawMode, m_view.DrawMode);
    BPrefs::SetValue(PrefCellX, m_view.CellX);
    BPrefs::SetValue(PrefCellY, m_view.CellY);
    BPrefs::SetValue(PrefCurrentPhrase, m_view.CurrentPhrase);
    BPrefs::SetValue(PrefUserPhrase, m_view.UserPhrase);
    BPrefs::SetValue(PrefMainWindow, Platform::Variant(frame));

    if (Platform::activeWnd() == this)
        Platform::setActiveWnd(nullptr);
}

void Main::Event_Activate()
{
    Platform::setActiveWnd(this);
}

void Main::Event_Deactivate()
{
    storeSubset();
    if (Platform::activeWnd() == this)
        Platform::setActiveWnd(nullptr);
}

int Main::openWindowCount() const
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = widget->windowType();
        if (widget->isVisible() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet))
            ++count;
    }
    return count;
}

bool Main::Event_CancelClose(bool appQuitting)
{
    if (Platform::activeWnd() == this)
        Platform::setActiveWnd(nullptr);
    if (!appQuitting && openWindowCount() == 1) {
        // Nothing would be left on screen to reopen the window or quit from:
        // quit through the normal sequence, which closes this window again
        // with the quitting flag set and saves the settings.
        Platform::requestQuit();
        return true;
    }
    return false;
}

void Main::closeEvent(QCloseEvent* event)
{
    if (Event_CancelClose(Platform::isQuitting())) {
        event->ignore();
        return;
    }
    Event_Close();
    m_closed = true;
    // A suspended render refers to this window: end it before the window goes.
    m_view.StopThread = true;
    m_gport->stop();
    event->accept();
}

bool Main::event(QEvent* event)
{
    // The window system's sizes reach the window's QWindow before the
    // widget; a new handle comes with each new native window.
    if (event->type() == QEvent::WinIdChange && windowHandle())
        windowHandle()->installEventFilter(this);
    return QMainWindow::event(event);
}

bool Main::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
    // Qt may take this geometry in without a resize event: after a take-back,
    // the same size asked once more lands behind it, and Qt drops both the
    // take-back's report and the size equal to the one it sent last. So the
    // size is looked at again once Qt has taken it in.
    if (Platform::isGeometryReport(eventType, message) && !m_takeBackQueued) {
        m_takeBackQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_takeBackQueued = false;
            if (windowHandle())
                takeBackSize();
        });
    }
    return QMainWindow::nativeEvent(eventType, message, result);
}

// Without a window manager to hold it, X11 grants a resize request of any
// size, and a window of 32000 square paints a backing store of gigabytes.
// The size to look at is the QWindow's: Qt stores each size as it reads it,
// and the widget adopts that one, and paints at it, at whichever resize event
// comes next, which carries an earlier size when a burst of requests was read
// in one go. So it is taken back here, before the widget sees it. A maximized
// or full-screen window is the window manager's to size, and no larger than a
// screen.
bool Main::takeBackSize()
{
    QWindow* window = windowHandle();
    const QSize latest = window->size();
    const QSize bounded = latest.expandedTo(minimumSize()).boundedTo(maximumSize());
    if (bounded == latest || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        m_takeBacks = 0;
        return false;
    }
    if (m_takeBacks < TakeBackLimit) {
        ++m_takeBacks;
        window->resize(bounded);
        return false;
    }
    // A window manager that keeps its size: a smaller window is only
    // cramped, but one past the screens is never painted.
    return latest.boundedTo(maximumSize()) != latest;
}

void Main::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && !m_closed) {
        if (isActiveWindow())
            Event_Activate();
        else
            Event_Deactivate();
    }
    QMainWindow::changeEvent(event);
}

// ---- Menu items

namespace {

// The names of the platform's special item classes.
Platform::MenuItem::Role roleOfName(const QString& name)
{
    if (name == QLatin1String("HelpAbout"))
        return Platform::MenuItem::Role::About;
    if (name == QLatin1String("FileQuit"))
        return Platform::MenuItem::Role::Quit;
    return Platform::MenuItem::Role::Plain;
}

} // namespace

Platform::MenuItem* Main::MenuItemNamed(const QString& name, int index) const
{
    Platform::MenuBar* bar = Platform::MenuBar::application();
    if (!bar)
        throw Platform::NilObjectException("the window has no menu bar");
    Platform::MenuItem* item = bar->lookup(name, index);
    if (item && item->role() != roleOfName(name))
        throw Platform::IllegalCastException("menu item of another class");
    return item;
}

Platform::MenuItem* Main::Separator(int index) const
{
    return MenuItemNamed(QStringLiteral("_Separator"), index);
}

Platform::MenuItem* Main::EncodingMenu() const { return MenuItemNamed(QStringLiteral("EncodingMenu")); }
Platform::MenuItem* Main::EditCopy() const { return MenuItemNamed(QStringLiteral("EditCopy")); }
Platform::MenuItem* Main::InfoBarKeyboard() const { return MenuItemNamed(QStringLiteral("InfoBarKeyboard")); }
Platform::MenuItem* Main::InfoBarCurrent() const { return MenuItemNamed(QStringLiteral("InfoBarCurrent")); }
Platform::MenuItem* Main::InfoBarUTF8() const { return MenuItemNamed(QStringLiteral("InfoBarUTF8")); }
Platform::MenuItem* Main::InfoBarUTF16() const { return MenuItemNamed(QStringLiteral("InfoBarUTF16")); }
Platform::MenuItem* Main::KeyboardUSEnglish() const { return MenuItemNamed(QStringLiteral("KeyboardUSEnglish")); }
Platform::MenuItem* Main::KeyboardBritish() const { return MenuItemNamed(QStringLiteral("KeyboardBritish")); }
Platform::MenuItem* Main::KeyboardDutch() const { return MenuItemNamed(QStringLiteral("KeyboardDutch")); }
Platform::MenuItem* Main::KeyboardFrench() const { return MenuItemNamed(QStringLiteral("KeyboardFrench")); }
Platform::MenuItem* Main::KeyboardGerman() const { return MenuItemNamed(QStringLiteral("KeyboardGerman")); }
Platform::MenuItem* Main::KeyboardSpanish() const { return MenuItemNamed(QStringLiteral("KeyboardSpanish")); }

namespace {

// A required item: missing, it ends the enabling like a call on nil.
Platform::MenuItem& required(Platform::MenuItem* item)
{
    if (!item)
        throw Platform::NilObjectException("menu item missing");
    return *item;
}

} // namespace

void Main::Event_EnableMenuItems()
{
    if (m_view.DrawMode == DrawModeMap || m_view.DrawMode == DrawModeTelescope)
        required(EditCopy()).setEnabled(true);

    if (Platform::MenuItem* menu = EncodingMenu()) {
        for (int i = 0; i < menu->count(); ++i) {
            Platform::MenuItem* child = menu->child(i);
            // Read afresh for each child: the rendering thread runs between them.
            if (!m_view.EncW)
                throw Platform::NilObjectException("no character table");
            const QVariant tag = child->tag();
            bool ok = false;
            const uint code = tag.isValid() ? tag.toUInt(&ok) : 0;
            child->setChecked(ok && code == m_view.EncW->Encoding());
            Platform::yieldPoint();
        }
    }

    required(InfoBarKeyboard()).setChecked(m_view.InfoMode == Views::InfoModeKeyboard);
    required(InfoBarCurrent()).setChecked(m_view.InfoMode == Views::InfoModeCurrent);
    required(InfoBarUTF8()).setChecked(m_view.InfoMode == Views::InfoModeUTF8);
    required(InfoBarUTF16()).setChecked(m_view.InfoMode == Views::InfoModeUTF16);

    required(KeyboardUSEnglish()).setChecked(m_view.KeyboardMode == 0);
    required(KeyboardBritish()).setChecked(m_view.KeyboardMode == 1);
    required(KeyboardDutch()).setChecked(m_view.KeyboardMode == 2);
    required(KeyboardFrench()).setChecked(m_view.KeyboardMode == 3);
    required(KeyboardGerman()).setChecked(m_view.KeyboardMode == 4);
    required(KeyboardSpanish()).setChecked(m_view.KeyboardMode == 5);
}

// ---- Menu commands

void Main::AddMenuHandlers(Main* window)
{
    if (!window)
        throw Platform::NilObjectException("no window to bind");
    Main* w = window;
    const std::pair<const char*, bool (Main::*)()> bindings[] = {
        {"FilePageSetup", &Main::FilePageSetup_Action},
        {"FilePrintPreview", &Main::FilePrintPreview_Action},
        {"ViewFontList", &Main::ViewFontList_Action},
        {"EncodingMacRoman", &Main::EncodingMacRoman_Action},
        {"EncodingWindowsANSI", &Main::EncodingWindowsANSI_Action},
        {"EncodingLatin1", &Main::EncodingLatin1_Action},
        {"EncodingLatin2", &Main::EncodingLatin2_Action},
        {"EncodingLatin3", &Main::EncodingLatin3_Action},
        {"EncodingLatin4", &Main::EncodingLatin4_Action},
        {"EncodingLatin5", &Main::EncodingLatin5_Action},
        {"EncodingASCII", &Main::EncodingASCII_Action},
        {"EncodingLatinUSDOS", &Main::EncodingLatinUSDOS_Action},
        {"EncodingMacHebrew", &Main::EncodingMacHebrew_Action},
        {"EncodingMacCyrillic", &Main::EncodingMacCyrillic_Action},
        {"EncodingCryllicISO", &Main::EncodingCryllicISO_Action},
        {"EncodingMacCentEuro", &Main::EncodingMacCentEuro_Action},
        {"EncodingMacGreek", &Main::EncodingMacGreek_Action},
        {"EncodingMacTurkish", &Main::EncodingMacTurkish_Action},
        {"EncodingMacArabic", &Main::EncodingMacArabic_Action},
        {"FileClose", &Main::FileClose_Action},
        {"EncodingHebrewISO", &Main::EncodingHebrewISO_Action},
        {"EncodingArabicISO", &Main::EncodingArabicISO_Action},
        {"EncodingUnicode", &Main::EncodingUnicode_Action},
        {"ViewNextFamily", &Main::ViewNextFamily_Action},
        {"ViewPreviousFamily", &Main::ViewPreviousFamily_Action},
        {"ViewPreviousFont", &Main::ViewPreviousFont_Action},
        {"ViewNextFont", &Main::ViewNextFont_Action},
        {"EncodingGreekISO", &Main::EncodingGreekISO_Action},
        {"InfoBarKeyboard", &Main::InfoBarKeyboard_Action},
        {"InfoBarCurrent", &Main::InfoBarCurrent_Action},
        {"InfoBarUTF8", &Main::InfoBarUTF8_Action},
        {"InfoBarUTF16", &Main::InfoBarUTF16_Action},
        {"KeyboardUSEnglish", &Main::KeyboardUSEnglish_Action},
        {"KeyboardGerman", &Main::KeyboardGerman_Action},
        {"KeyboardSpanish", &Main::KeyboardSpanish_Action},
        {"KeyboardFrench", &Main::KeyboardFrench_Action},
        {"KeyboardDutch", &Main::KeyboardDutch_Action},
        {"KeyboardBritish", &Main::KeyboardBritish_Action},
        {"ViewCharacterMap", &Main::ViewCharacterMap_Action},
        {"ViewTelescope", &Main::ViewTelescope_Action},
        {"ViewAlphabet", &Main::ViewAlphabet_Action},
        {"EditCopyPlain", &Main::EditCopyPlain_Action},
        {"EditCopy", &Main::EditCopy_Action},
    };
    for (const auto& [name, handler] : bindings)
        w->m_menuHandlers.insert(QString::fromLatin1(name), [w, handler] { return (w->*handler)(); });
    // The router sends a chosen item to the frontmost bound window and runs
    // this window's enabling before a menu opens or a shortcut fires.
    Platform::MenuRouter::bindWindow(w, w->m_menuHandlers, [w] { w->Event_EnableMenuItems(); });
}

bool Main::FilePageSetup_Action()
{
    PrintingPrefs::DefinePrintSetup(this);
    return false;
}

bool Main::FilePrintPreview_Action()
{
    return false;
}

// Where a shown font list puts the splitter: its last place, at least the
// list's least width, and never past a third of the window, so that no pane
// gets a negative width.
int Main::shownListLeft() const
{
    return std::min(std::max(pPosX, ShownListMinimum), splitterLimit());
}

bool Main::ViewFontList_Action()
{
    const int left = m_fontLB->isHidden() ? shownListLeft() : 0;
    m_resizeCntl->move(left, m_resizeCntl->y());
    RepositionWidgets();
    return false;
}

bool Main::encodingCommand(std::uint32_t encoding)
{
    ChangeEncoding(encoding);
    RefreshContent(true);
    return true;
}

namespace Code = Platform::EncodingCode;

bool Main::EncodingMacRoman_Action() { return encodingCommand(Code::MacRoman); }
bool Main::EncodingWindowsANSI_Action() { return encodingCommand(Code::WindowsLatin1); }
bool Main::EncodingLatin1_Action() { return encodingCommand(Code::ISOLatin1); }
bool Main::EncodingLatin2_Action() { return encodingCommand(Code::ISOLatin2); }
bool Main::EncodingLatin3_Action() { return encodingCommand(Code::ISOLatin3); }
bool Main::EncodingLatin4_Action() { return encodingCommand(Code::ISOLatin4); }
bool Main::EncodingLatin5_Action() { return encodingCommand(Code::ISOLatin5); }
bool Main::EncodingASCII_Action() { return encodingCommand(Code::ASCII); }
bool Main::EncodingLatinUSDOS_Action() { return encodingCommand(Code::DOSLatinUS); }
bool Main::EncodingMacHebrew_Action() { return encodingCommand(Code::MacHebrew); }
bool Main::EncodingMacCyrillic_Action() { return encodingCommand(Code::MacCyrillic); }
bool Main::EncodingCryllicISO_Action() { return encodingCommand(Code::ISOLatinCyrillic); }
bool Main::EncodingMacCentEuro_Action() { return encodingCommand(Code::MacCentralEurRoman); }
bool Main::EncodingMacGreek_Action() { return encodingCommand(Code::MacGreek); }
bool Main::EncodingMacTurkish_Action() { return encodingCommand(Code::MacTurkish); }
bool Main::EncodingMacArabic_Action() { return encodingCommand(Code::MacArabic); }
bool Main::EncodingHebrewISO_Action() { return encodingCommand(Code::ISOLatinHebrew); }
bool Main::EncodingArabicISO_Action() { return encodingCommand(Code::ISOLatinArabic); }
bool Main::EncodingUnicode_Action() { return encodingCommand(Code::UTF16); }
bool Main::EncodingGreekISO_Action() { return encodingCommand(Code::ISOLatinGreek); }

bool Main::FileClose_Action()
{
    close();
    return true;
}

bool Main::fontMoveCommand(void (FontData::*move)())
{
    (m_fonts.get()->*move)();
    SetFontSelection();
    RefreshContent(true);
    return false;
}

bool Main::ViewNextFamily_Action() { return fontMoveCommand(&FontData::NextFamily); }
bool Main::ViewPreviousFamily_Action() { return fontMoveCommand(&FontData::PreviousFamily); }
bool Main::ViewPreviousFont_Action() { return fontMoveCommand(&FontData::PreviousFont); }
bool Main::ViewNextFont_Action() { return fontMoveCommand(&FontData::NextFont); }

bool Main::infoModeCommand(int mode)
{
    m_view.InfoMode = mode;
    UpdateInfoBar();
    return true;
}

bool Main::InfoBarKeyboard_Action() { return infoModeCommand(Views::InfoModeKeyboard); }
bool Main::InfoBarCurrent_Action() { return infoModeCommand(Views::InfoModeCurrent); }
bool Main::InfoBarUTF8_Action() { return infoModeCommand(Views::InfoModeUTF8); }
bool Main::InfoBarUTF16_Action() { return infoModeCommand(Views::InfoModeUTF16); }

bool Main::keyboardCommand(int mode)
{
    m_view.KeyboardMode = mode;
    UpdateInfoBar();
    return false;
}

bool Main::KeyboardUSEnglish_Action() { return keyboardCommand(0); }
bool Main::KeyboardGerman_Action() { return keyboardCommand(4); }
bool Main::KeyboardSpanish_Action() { return keyboardCommand(5); }
bool Main::KeyboardFrench_Action() { return keyboardCommand(3); }
bool Main::KeyboardDutch_Action() { return keyboardCommand(2); }
bool Main::KeyboardBritish_Action() { return keyboardCommand(1); }

bool Main::viewCommand(int mode)
{
    // The strip raises ValueChanged, which switches the view.
    if (m_view.DrawMode != mode)
        m_tabsCV->Value(mode);
    return true;
}

bool Main::ViewCharacterMap_Action() { return viewCommand(DrawModeMap); }
bool Main::ViewTelescope_Action() { return viewCommand(DrawModeTelescope); }
bool Main::ViewAlphabet_Action() { return viewCommand(DrawModeSnapshot); }

QString Main::selectedCharacter() const
{
    if (!m_encW)
        throw Platform::NilObjectException("no character table");
    return m_encW->DisplayValue(m_view.CharIndex());
}

bool Main::EditCopyPlain_Action()
{
    if (m_view.DrawMode == DrawModeMap || m_view.DrawMode == DrawModeTelescope)
        QGuiApplication::clipboard()->setText(selectedCharacter());
    return true;
}

bool Main::EditCopy_Action()
{
    if (m_view.DrawMode != DrawModeMap && m_view.DrawMode != DrawModeTelescope)
        return true;
    const QString text = selectedCharacter();
    // The field copies its selection as rich text in the active face plus
    // the plain text; the size stays the field's own.
    const QTextCharFormat format = styledCopyFormat(m_fonts->ActiveFont(), Platform::InstalledFonts::instance());
    m_copyField->setPlainText(text);
    QTextCursor cursor(m_copyField->document());
    cursor.select(QTextCursor::Document);
    cursor.mergeCharFormat(format);
    m_copyField->setTextCursor(cursor);
    m_copyField->copy();
    return true;
}
