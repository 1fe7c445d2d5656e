/*
 * Drives the About window through its real widgets and handlers, with a recording OnlineServices
 * installed so that opening a link shows up as a stored URL. Before each test the fixture installs
 * the recorder, clears the AboutPictures cache and saves GLYVORA_RESOURCES. Afterwards it closes
 * any window, flushes deferred deletes and restores both, so each test begins with no window and
 * no cached pictures. Pictures are saved as BMP files in a temporary folder, and the rendered
 * window is sampled pixel by pixel to check layout, masking and what is drawn when a picture is
 * missing.
 */
#include "online/aboutwnd.h"

#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "online/aboutpictures.h"
#include "online/apv.h"
#include "online/onlineservices.h"

namespace {

// Records what the window asks of the desktop instead of opening a browser.
class RecordingServices final : public OnlineServices
{
public:
    // Every dialog answers with the action button, the network always counts as connected, and the
    // current time is a default QDateTime.
    Button showMessageDialog(const MessageDialog&) override { return Button::Action; }
    void showMessageBox(const QString&) override {}
    // Each URL is appended in order, so a test can compare the whole list.
    void openInBrowser(const QUrl& url) override { opened << url; }
    bool isNetworkConnected() override { return true; }
    QDateTime currentDateTime() override { return {}; }

    QList<QUrl> opened;
};

// Builds a left-button event at a point local to the target. A press reports the left button held
// and a release reports none. sendEvent delivers it before returning.
void send(QWidget* target, QEvent::Type type, QPoint at)
{
    const QPointF local(at);
    QMouseEvent event(type, local, target->mapToGlobal(local), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// The release may go to a different widget and point, which lets a test check a press whose
// release lands elsewhere.
void click(QWidget* pressed, QPoint at, QWidget* released, QPoint releasedAt)
{
    send(pressed, QEvent::MouseButtonPress, at);
    send(released, QEvent::MouseButtonRelease, releasedAt);
}

// Draws the window's children into one picture, as the screen would show them.
QImage shot(QWidget* w)
{
    QImage image(w->size(), QImage::Format_ARGB32);
    // The magenta fill shows through wherever the window paints nothing.
    image.fill(Qt::magenta);
    w->render(&image);
    return image;
}

class AboutWndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedResources = qgetenv("GLYVORA_RESOURCES");
        OnlineServices::setCurrent(&m_services);
        AboutPictures::forgetAll();
    }

    void TearDown() override
    {
        if (AboutWnd* w = AboutWnd::existing())
            w->close();
        // Closing posts the window's deletion, and flushing DeferredDelete destroys it now, so the
        // next test starts with no window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        OnlineServices::setCurrent(nullptr);
        qputenv("GLYVORA_RESOURCES", m_savedResources);
        AboutPictures::forgetAll();
    }

    // Points the resource folder at a temporary one holding only the given pictures.
    QString useFolder(const QList<QPair<QString, QImage>>& pictures)
    {
        // QImage picks the file format from the name's suffix.
        for (const auto& [name, image] : pictures)
            EXPECT_TRUE(image.save(m_dir.filePath(name)));
        // The variable points at the folder even when it holds no pictures, so nothing is found
        // there.
        qputenv("GLYVORA_RESOURCES", m_dir.path().toLocal8Bit());
        return m_dir.path();
    }

    // Every test brings the window up the same way: instance() followed by ModeAbout().
    AboutWnd* shown()
    {
        AboutWnd* w = AboutWnd::instance();
        w->ModeAbout();
        return w;
    }

    template <typename T = QWidget>
    T* child(const char* name)
    {
        // A missing child records a failure but still returns null.
        T* c = AboutWnd::instance()->findChild<T*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    RecordingServices m_services;
    QTemporaryDir m_dir;
    QByteArray m_savedResources;
};

TEST_F(AboutWndTest, ShippedPicturesFitTheLayout)
{
    // Uses the shipped pictures rather than a temporary folder.
    qputenv("GLYVORA_RESOURCES", GLYVORA_SOURCE_DIR "/Resources");
    struct Case {
        const char* what;
        QImage image;
        QSize most;
    };
    const Case cases[] = {
        {"hero", hero_Glyvora(), {384, 175}},
        {"title", appTitle(), {226 - 6 - 60, 39}},  // leaves room for the version text
        {"logo", logo_vk(), {110, 84}},
        {"close", closeGraphic(), {24, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.image.isNull());
        EXPECT_LE(c.image.width(), c.most.width());
        EXPECT_LE(c.image.height(), c.most.height());
    }
    // The close graphic must be exactly this size, not merely within it.
    EXPECT_EQ(closeGraphic().size(), QSize(24, 12));
}

TEST_F(AboutWndTest, WindowShowsTitleSizeAndAMaskedCloseBox)
{
    // Close graphic: red image; its mask shows the left 6 columns only.
    QImage close(24, 12, QImage::Format_RGB32);
    close.fill(Qt::white);
    QPainter(&close).fillRect(0, 0, 12, 12, Qt::red);
    QPainter(&close).fillRect(12, 0, 6, 12, Qt::black);
    QImage hero(384, 175, QImage::Format_RGB32);
    hero.fill(Qt::blue);
    useFolder({{"closeGraphic.bmp", close}, {"hero_Glyvora.bmp", hero}});

    AboutWnd* w = shown();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("About ") + Apv::AppName());
    // The window is as wide as the hero picture.
    EXPECT_EQ(w->size(), QSize(384, 284));
    const QImage picture = shot(w);
    // The close box sits 4 pixels in from the top-left corner, so image pixel (2, 6) lands at (6,
    // 10).
    EXPECT_EQ(picture.pixelColor(4 + 2, 4 + 6), QColor(Qt::red));   // inside the mask
    EXPECT_EQ(picture.pixelColor(4 + 9, 4 + 6), QColor(Qt::blue));  // masked out: the hero shows
    EXPECT_EQ(picture.pixelColor(200, 100), QColor(Qt::blue));
    EXPECT_FALSE(w->heroPicture().isNull());

    // About again: the same window, the close box not built again.
    const qint64 box = w->closeBox().cacheKey();
    w->resize(384, 320);
    EXPECT_EQ(AboutWnd::instance(), w);
    w->ModeAbout();
    EXPECT_EQ(w->closeBox().cacheKey(), box);
    // ModeAbout also restores the size after the resize.
    EXPECT_EQ(w->size(), QSize(384, 284));
}

TEST_F(AboutWndTest, MissingPicturesAreNilAndTriedAgainLater)
{
    const QString folder = useFolder({});
    // A missing file gives a null image, not an error.
    EXPECT_TRUE(hero_Glyvora().isNull());
    EXPECT_TRUE(logo_vk().isNull());

    AboutWnd* w = shown();
    const QImage withoutHero = shot(w);
    EXPECT_TRUE(w->heroPicture().isNull());
    // Something, the "HeroPicture is Nil!!!" text, is drawn on the white area.
    bool inked = false;
    // Any non-white pixel in this strip counts as the drawn message.
    for (int x = 20; x < 140 && !inked; ++x)
        for (int y = 8; y < 24 && !inked; ++y)
            inked = withoutHero.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_TRUE(inked);
    // The area the hero would cover stays white.
    EXPECT_EQ(withoutHero.pixelColor(300, 150), QColor(Qt::white));

    // The file appears: the next window finds it; then it is read only once.
    QImage hero(384, 175, QImage::Format_RGB32);
    hero.fill(Qt::green);
    ASSERT_TRUE(hero.save(QDir(folder).filePath("hero_Glyvora.bmp")));
    // The old window is destroyed so that the next shown() builds a new one, which asks
    // AboutPictures again and now finds the file.
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    shown();
    EXPECT_EQ(shot(AboutWnd::instance()).pixelColor(300, 150), QColor(Qt::green));
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath("hero_Glyvora.bmp")));
    // The picture still loads after its file is removed, so it was kept once read.
    EXPECT_FALSE(hero_Glyvora().isNull());
}

TEST_F(AboutWndTest, LinkBoxDecidesTheCursorAndThePress)
{
    AboutWnd* w = shown();
    auto* info = child("ProdInfoCV");

    // Before the first paint the box is empty: nothing is a link.
    w->urlX = w->urlY = w->urlWidth = w->urlHeight = 0;
    w->ProdInfoCV_MouseEnter();
    w->ProdInfoCV_MouseMove(0, 0);
    // Qt sets WA_SetCursor while a widget has its own cursor, so this shows whether the link
    // cursor is in place.
    EXPECT_FALSE(info->testAttribute(Qt::WA_SetCursor));
    EXPECT_FALSE(w->ProdInfoCV_MouseDown(0, 0));

    shot(w);  // paints ProdInfoCV, which sets the box
    // urlWidth and urlHeight are the right and bottom edges, not sizes. The cases treat the box as
    // half-open, so (urlWidth - 1, urlHeight - 1) is inside and (urlWidth, urlY) is outside.
    ASSERT_GT(w->urlWidth, 0);
    EXPECT_EQ(w->urlX, 0);
    EXPECT_GT(w->urlHeight, w->urlY);
    struct Case {
        int x, y;
        bool link;
    };
    const Case cases[] = {
        {w->urlX, w->urlY, true},
        {w->urlWidth - 1, w->urlHeight - 1, true},
        {w->urlWidth, w->urlY, false},
        {w->urlX, w->urlHeight, false},
        {0, w->urlY - 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        w->ProdInfoCV_MouseMove(c.x, c.y);
        EXPECT_EQ(info->testAttribute(Qt::WA_SetCursor), c.link);
        EXPECT_EQ(w->ProdInfoCV_MouseDown(c.x, c.y), c.link);
    }
    // Outside the canvas the moves are not watched at all.
    w->ProdInfoCV_MouseExit();
    w->ProdInfoCV_MouseMove(w->urlX, w->urlY);
    EXPECT_FALSE(info->testAttribute(Qt::WA_SetCursor));
}

TEST_F(AboutWndTest, LinkAndLogoOpenTheSiteAndKeepTheWindow)
{
    AboutWnd* w = shown();
    shot(w);
    auto* info = child("ProdInfoCV");
    auto* logo = child("LogoCV");

    w->ProdInfoCV_MouseEnter();
    w->ProdInfoCV_MouseMove(w->urlX + 1, w->urlY + 1);
    // The press is made on the link and the release lands far outside the canvas. The site is
    // still expected to open, so the release position does not cancel it.
    click(info, {w->urlX + 1, w->urlY + 1}, info, {-500, 900});  // released far outside
    click(logo, {5, 5}, logo, {5, 5});
    EXPECT_EQ(m_services.opened, (QList<QUrl>{QUrl(Apv::AppWebSite()), QUrl(Apv::AppWebSite())}));
    // Deletes are flushed before the check, so a pending close would have removed the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(AboutWnd::existing(), w);
}

TEST_F(AboutWndTest, PressOnTheHeroClosesAndDeactivationHides)
{
    AboutWnd* w = shown();
    // Deactivation only hides the window; the same instance remains and ModeAbout shows it again.
    w->Event_Deactivate();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(AboutWnd::instance(), w);
    w->ModeAbout();
    EXPECT_TRUE(w->isVisible());

    // The close box is a picture on the hero: its press reaches the window.
    QPointer<AboutWnd> first = w;
    // The point (8, 8) falls inside the close box drawn 4 pixels in on the hero.
    click(child("HeroCV"), {8, 8}, child("HeroCV"), {8, 8});
    // The window is unregistered at once, while its deletion is still pending.
    EXPECT_EQ(AboutWnd::existing(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(m_services.opened.isEmpty());

    AboutWnd* second = shown();
    // A new window builds its close box again.
    EXPECT_FALSE(second->closeBox().isNull());
}

} // namespace
