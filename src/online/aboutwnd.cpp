/*
 * Builds and runs the single About window. The constructor lays out the window, creates its
 * canvases and binds their handlers to member methods, then sets the title and shown height;
 * ModeAbout shows the window and builds the close box. A press that a canvas does not take passes
 * up to the window, which takes left presses in mode 0 and closes on the release. Presses on the
 * logo, or on the link, open the web site instead. The window hides when it loses activation, and
 * s_instance is cleared on close or deletion so instance() then makes a new window.
 */
#include "online/aboutwnd.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QUrl>

#include "online/aboutpictures.h"
#include "online/apv.h"
#include "online/eventcanvas.h"
#include "online/onlineservices.h"
#include "prefs/bprefs.h"

namespace {

constexpr int WindowWidth = 384;
constexpr int DesignedHeight = 320;
constexpr int ShownHeight = 284;
constexpr int CloseSide = 12;
constexpr QPoint CloseBoxAt(4, 4);
constexpr int TitleTextSize = 10;
constexpr int SmallSystemSize = 11;
const QColor LinkColour(0x77, 0x77, 0x77);

// Guarded pointer: it turns null by itself when the window is deleted, besides the explicit clears
// in closeEvent and the destructor.
QPointer<AboutWnd> s_instance;

QFont smallSystemFont(int pixelSize)
{
    QFont f;
    f.setPixelSize(pixelSize);
    f.setBold(false);
    return f;
}

// The masked close box: the graphic's left half, shown where its right half
// (the mask) is black and hidden where the mask is white.
QImage buildCloseBox(const QImage& graphic)
{
    QImage box(CloseSide, CloseSide, QImage::Format_ARGB32);
    box.fill(Qt::transparent);
    // A null graphic gives a fully transparent box, so nothing shows where the close box would be.
    if (graphic.isNull())
        return box;
    {
        QPainter p(&box);
        p.drawImage(QRect(0, 0, CloseSide, CloseSide), graphic, QRect(0, 0, CloseSide, CloseSide));
    }
    QImage mask(CloseSide, CloseSide, QImage::Format_RGB32);
    // The mask starts white so any part the graphic does not cover, as with a graphic narrower
    // than 24 pixels, ends transparent after the inversion below.
    mask.fill(Qt::white);
    {
        QPainter p(&mask);
        p.drawImage(QRect(0, 0, CloseSide, CloseSide), graphic, QRect(CloseSide, 0, CloseSide, CloseSide));
    }
    // setAlphaChannel reads white as opaque; the mask's convention is the opposite.
    mask.invertPixels();
    // Grayscale gives each pixel one intensity: a black mask pixel, white after inversion, becomes
    // fully opaque, and a white one fully transparent.
    box.setAlphaChannel(mask.convertToFormat(QImage::Format_Grayscale8));
    return box;
}

} // namespace

AboutWnd* AboutWnd::instance()
{
    // A new window is created hidden; only ModeAbout shows it.
    if (!s_instance)
        s_instance = new AboutWnd;
    return s_instance;
}

AboutWnd* AboutWnd::existing()
{
    return s_instance;
}

AboutWnd::AboutWnd()
    : QWidget(nullptr, Qt::Dialog)
{
    // The order matters: Layout fixes 384 by 320, the controls are placed against that, and
    // Event_Open then sets the shown height of 284.
    Layout();
    _CreateControls0();
    Event_Open();
}

AboutWnd::~AboutWnd()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void AboutWnd::Layout()
{
    setObjectName(QStringLiteral("AboutWnd"));
    // With this attribute close() leads to deletion once the closing event has returned.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("About"));
    // These flags replace the plain Qt::Dialog given to the constructor.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    setFixedSize(WindowWidth, DesignedHeight);
}

void AboutWnd::_CreateControls0()
{
    HeroCV = new EventCanvas(this);
    HeroCV->setObjectName(QStringLiteral("HeroCV"));
    // HeroCV has no press handler and is a direct child of the window, so any click on the hero
    // picture, close box included, goes to the window and closes it on release.
    HeroCV->setGeometry(0, 0, 384, 175);
    // A null picture here, when the file is missing, makes HeroCV_Paint draw a fallback text.
    HeroCV->backdrop = hero_Glyvora();
    HeroCV->onPaint = [this](QPainter& g) { HeroCV_Paint(g); };

    PagePanel1 = new QStackedWidget(this);
    PagePanel1->setObjectName(QStringLiteral("PagePanel1"));
    PagePanel1->setGeometry(0, 179, 384, 142);
    auto* page = new QWidget(PagePanel1);
    PagePanel1->addWidget(page);
    PagePanel1->setCurrentIndex(0);

    // The page's children are placed in window coordinates less the panel's offset.
    const QPoint panel = PagePanel1->pos();

    LogoCV = new EventCanvas(page);
    LogoCV->setObjectName(QStringLiteral("LogoCV"));
    LogoCV->setGeometry(QRect(QPoint(16, 184) - panel, QSize(110, 84)));
    LogoCV->backdrop = logo_vk();
    LogoCV->onEnter = [this] { LogoCV_MouseEnter(); };
    // LogoCV takes every left press, so its presses never reach the window and the release opens
    // the web site rather than closing.
    LogoCV->onPress = [this](int x, int y) { return LogoCV_MouseDown(x, y); };
    LogoCV->onRelease = [this](int x, int y) { LogoCV_MouseUp(x, y); };

    TitleCV = new EventCanvas(page);
    TitleCV->setObjectName(QStringLiteral("TitleCV"));
    TitleCV->setGeometry(QRect(QPoint(146, 187) - panel, QSize(226, 39)));
    // No press handler: TitleCV's presses pass through the page and panel up to the window.
    TitleCV->onPaint = [this](QPainter& g) { TitleCV_Paint(g); };

    ProdInfoCV = new EventCanvas(page);
    ProdInfoCV->setObjectName(QStringLiteral("ProdInfoCV"));
    ProdInfoCV->setGeometry(QRect(QPoint(146, 230) - panel, QSize(226, 48)));
    // Tracking makes moves arrive with no button held, which ProdInfoCV_MouseMove needs to switch
    // the cursor over the link.
    ProdInfoCV->setMouseTracking(true);
    ProdInfoCV->onPaint = [this](QPainter& g) { ProdInfoCV_Paint(g); };
    ProdInfoCV->onEnter = [this] { ProdInfoCV_MouseEnter(); };
    ProdInfoCV->onExit = [this] { ProdInfoCV_MouseExit(); };
    ProdInfoCV->onMove = [this](int x, int y) { ProdInfoCV_MouseMove(x, y); };
    ProdInfoCV->onPress = [this](int x, int y) { return ProdInfoCV_MouseDown(x, y); };
    ProdInfoCV->onRelease = [this](int x, int y) { ProdInfoCV_MouseUp(x, y); };
}

void AboutWnd::Event_Open()
{
    setWindowTitle(QStringLiteral("About ") + Apv::AppName());
    setFixedSize(WindowWidth, ShownHeight);
}

void AboutWnd::ModeAbout()
{
    Mode = 0;
    PagePanel1->setCurrentIndex(0);
    setFixedSize(WindowWidth, ShownHeight);

    show();
    raise();
    activateWindow();

    // Built once per window at its first ModeAbout; HeroCV's update below repaints it so the new
    // box appears.
    if (pCloseBox.isNull())
        pCloseBox = buildCloseBox(closeGraphic());

    HeroCV->update();
    ProdInfoCV->update();
    repaint();
}

void AboutWnd::HeroCV_Paint(QPainter& g)
{
    if (!HeroCV->backdrop.isNull()) {
        // The first paint moves the picture out of backdrop: on that paint the canvas has already
        // drawn it and draws it again here, while later paints draw it only here. heroPicture()
        // reads it from then on.
        heroPict = HeroCV->backdrop;
        HeroCV->backdrop = QImage();
    }
    if (!heroPict.isNull())
        g.drawImage(0, 0, heroPict);
    else
        g.drawText(20, 20, QStringLiteral("HeroPicture is Nil!!!"));
    // Drawn over the hero at (4, 4); null until ModeAbout has built it.
    if (!pCloseBox.isNull())
        g.drawImage(CloseBoxAt, pCloseBox);
}

void AboutWnd::TitleCV_Paint(QPainter& g)
{
    // Fetched on each paint; a null title has width 0, so the version text then starts at x = 6.
    const QImage title = appTitle();
    g.drawImage(0, 0, title);
    g.setFont(smallSystemFont(TitleTextSize));
    g.setPen(palette().color(QPalette::WindowText));
    g.drawText(title.width() + 6, 30, QStringLiteral("v ") + BPrefs::AppVersionString());
}

void AboutWnd::ProdInfoCV_Paint(QPainter& g)
{
    g.setFont(smallSystemFont(SmallSystemSize));
    const QFontMetrics fm(g.font());
    const int h = fm.height();
    const QString site = Apv::AppWebSite();
    g.setPen(LinkColour);
    // The baseline sits three line heights down, leaving the lines above blank.
    g.drawText(0, 3 * h, site);

    urlX = 0;
    // From the text's top to one past its bottom: with h = 13 and ascent 10, urlY = 29 and
    // urlHeight = 42, so rows 29 to 41 count as the link. urlX is 0, so urlWidth also works as the
    // first column past it.
    urlY = 3 * h - fm.ascent();
    urlHeight = urlY + h;
    urlWidth = int(QFontMetricsF(g.font()).horizontalAdvance(site));
}

void AboutWnd::LogoCV_MouseEnter()
{
    LogoCV->setCursor(Qt::PointingHandCursor);
}

bool AboutWnd::LogoCV_MouseDown(int, int)
{
    return true;
}

void AboutWnd::LogoCV_MouseUp(int, int)
{
    openWebSite();
}

void AboutWnd::ProdInfoCV_MouseEnter()
{
    mouseInUrlBox = true;
}

void AboutWnd::ProdInfoCV_MouseExit()
{
    mouseInUrlBox = false;
}

void AboutWnd::ProdInfoCV_MouseMove(int x, int y)
{
    // Moves count only after the pointer has entered; before the first paint every box value is 0,
    // so no point matches.
    if (!mouseInUrlBox)
        return;
    if (x >= urlX && x < urlWidth && y >= urlY && y < urlHeight)
        ProdInfoCV->setCursor(Qt::PointingHandCursor);
    else
        ProdInfoCV->unsetCursor();
}

// A false return leaves the press to the window, so a click beside the link closes the window on
// release.
bool AboutWnd::ProdInfoCV_MouseDown(int, int)
{
    // The last move decided: a cursor of its own means the pointer is on the link.
    return ProdInfoCV->testAttribute(Qt::WA_SetCursor);
}

void AboutWnd::ProdInfoCV_MouseUp(int, int)
{
    openWebSite();
}

bool AboutWnd::Event_MouseDown(int, int)
{
    // Mode is only ever 0 here, so every left press that reaches the window is taken.
    return Mode == 0;
}

void AboutWnd::Event_MouseUp(int, int)
{
    close();
}

void AboutWnd::Event_Deactivate()
{
    // Hiding, not closing, keeps the window and s_instance, so instance() hands back the same
    // hidden window.
    if (Mode == 0)
        hide();
}

void AboutWnd::openWebSite()
{
    // The build's address, or the one set by SetAppWebSite, goes to the current online services to
    // open in a browser.
    OnlineServices::current().openInBrowser(QUrl(Apv::AppWebSite()));
}

void AboutWnd::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // Only a left press can be taken; a refused one stays unaccepted and goes on to the parent,
    // which is none here.
    m_pressTaken = event->button() == Qt::LeftButton && Event_MouseDown(p.x(), p.y());
    event->setAccepted(m_pressTaken);
}

void AboutWnd::mouseReleaseEvent(QMouseEvent* event)
{
    // A release whose press was not taken here is passed on unhandled.
    if (!m_pressTaken || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressTaken = false;
    const QPoint p = event->position().toPoint();
    // Closing deletes the window later, once this event has returned.
    Event_MouseUp(p.x(), p.y());
}

void AboutWnd::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Only a loss of activation while visible counts, so hiding the window does not call
    // Event_Deactivate again.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        Event_Deactivate();
}

void AboutWnd::closeEvent(QCloseEvent* event)
{
    // The base accepts the event; acceptance is tested in case it was refused.
    QWidget::closeEvent(event);
    // A closed window is never handed out again, even before it is deleted.
    if (event->isAccepted() && s_instance == this)
        s_instance = nullptr;
}
