#pragma once

#include <QImage>
#include <QWidget>

class EventCanvas;
class QPainter;
class QStackedWidget;

// The About window: the hero picture with a close box, the maker's logo, the
// title picture with the version, and the web address as a link. A press that
// reaches the window closes it on release; it hides when it stops being active.
// One at a time, reached through instance().
class AboutWnd final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutWnd)

public:
    // The existing About window, shown or hidden, else a new one.
    static AboutWnd* instance();
    // The existing About window or null, without creating one.
    static AboutWnd* existing();

    ~AboutWnd() override;

    // Shows the window in its About mode, in front and active, at 384 by 284.
    void ModeAbout();

    // The link box in ProdInfoCV's coordinates, set by each of its paints:
    // urlWidth and urlHeight are the first column and row outside the box.
    int urlX = 0;
    int urlY = 0;
    int urlWidth = 0;
    int urlHeight = 0;
    // The pointer is over ProdInfoCV (not necessarily over the link).
    bool mouseInUrlBox = false;
    // 0, the About mode, is the only mode.
    int Mode = 0;

    // The close box built by ModeAbout (null before), and the hero picture
    // taken over by HeroCV's first paint.
    const QImage& closeBox() const { return pCloseBox; }
    const QImage& heroPicture() const { return heroPict; }

    // Handlers of the canvases and the window, bound when the controls are made.
    void HeroCV_Paint(QPainter& g);
    void LogoCV_MouseEnter();
    bool LogoCV_MouseDown(int x, int y);
    void LogoCV_MouseUp(int x, int y);
    void TitleCV_Paint(QPainter& g);
    void ProdInfoCV_Paint(QPainter& g);
    void ProdInfoCV_MouseEnter();
    void ProdInfoCV_MouseExit();
    void ProdInfoCV_MouseMove(int x, int y);
    bool ProdInfoCV_MouseDown(int x, int y);
    void ProdInfoCV_MouseUp(int x, int y);
    bool Event_MouseDown(int x, int y);
    void Event_MouseUp(int x, int y);
    void Event_Deactivate();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    AboutWnd();
    void Layout();
    void _CreateControls0();
    void Event_Open();
    void openWebSite();

    // Built once per window.
    QImage pCloseBox;
    QImage heroPict;

    // Controls, children of the window.
    EventCanvas* HeroCV = nullptr;
    QStackedWidget* PagePanel1 = nullptr;
    EventCanvas* LogoCV = nullptr;
    EventCanvas* TitleCV = nullptr;
    EventCanvas* ProdInfoCV = nullptr;

    // The window took the last press, so its release closes the window.
    bool m_pressTaken = false;
};
