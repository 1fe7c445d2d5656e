// Draws the About window's four pictures into the folder given as the only
// argument. The output is committed to Resources/; run again after a change.

#include <cmath>
#include <cstdio>

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// Sizes the About window's layout gives each picture.
constexpr QSize HeroSize(384, 175);
constexpr QSize TitleSize(132, 39);
constexpr QSize LogoSize(110, 84);
constexpr int CloseSide = 12;

const QColor Ink(0x1d, 0x2b, 0x53);
const QColor Accent(0xe0, 0x6c, 0x2f);

QFont pixelFont(const QString& family, int pixels, int weight = QFont::Normal)
{
    QFont f(family);
    f.setPixelSize(pixels);
    f.setWeight(QFont::Weight(weight));
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// A deep-blue field scattered with glyphs of many scripts, the product's subject.
QImage hero()
{
    QImage img(HeroSize, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient sky(0, 0, HeroSize.width(), HeroSize.height());
    sky.setColorAt(0.0, QColor(0x10, 0x1a, 0x3c));
    sky.setColorAt(1.0, QColor(0x1f, 0x5e, 0x8c));
    p.fillRect(img.rect(), sky);

    // A faint 16-column grid, like the character map.
    p.setPen(QColor(255, 255, 255, 22));
    constexpr int cell = 24;
    for (int x = 0; x <= HeroSize.width(); x += cell)
        p.drawLine(x, 0, x, HeroSize.height());
    for (int y = 0; y <= HeroSize.height(); y += cell)
        p.drawLine(0, y, HeroSize.width(), y);

    const QString glyphs = QString::fromUtf8("AaßÆΩλЖя&@§¶€ğŁøÑ?Ξ#gQ");
    unsigned seed = 7;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % unsigned(range));
    };
    for (int i = 0; i < glyphs.size(); ++i) {
        const int px = 18 + next(46);
        p.setFont(pixelFont(i % 2 ? QStringLiteral("DejaVu Serif") : QStringLiteral("DejaVu Sans"),
                            px, i % 3 ? QFont::Normal : QFont::Bold));
        p.setPen(QColor(255, 255, 255, 40 + next(90)));
        p.drawText(QPointF(next(HeroSize.width() - 30), 40 + next(HeroSize.height() - 30)),
                   glyphs.mid(i, 1));
    }

    // One large letter in the accent colour, lit from behind.
    QRadialGradient glow(QPointF(292, 92), 80);
    glow.setColorAt(0.0, QColor(255, 200, 150, 110));
    glow.setColorAt(1.0, QColor(255, 200, 150, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(292, 92), 80, 80);
    p.setFont(pixelFont(QStringLiteral("DejaVu Serif"), 120, QFont::Bold));
    p.setPen(Accent);
    const QFontMetricsF fm(p.font());
    const QString g = QStringLiteral("G");
    p.drawText(QPointF(292 - fm.horizontalAdvance(g) / 2, 92 + fm.capHeight() / 2), g);
    return img;
}

// The product's name in its own lettering, white ground as in the window.
QImage title()
{
    QImage img(TitleSize, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(pixelFont(QStringLiteral("DejaVu Sans"), 28, QFont::Bold));
    p.setPen(Ink);
    p.drawText(QPointF(0, 29), QStringLiteral("Glyvora"));
    p.fillRect(QRectF(1, 33, 38, 3), Accent);
    return img;
}

// The maker's mark: a rounded tile with a "vk" monogram, on white.
QImage logo()
{
    QImage img(LogoSize, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF tile(18, 5, 74, 74);
    QLinearGradient fill(tile.topLeft(), tile.bottomRight());
    fill.setColorAt(0, Ink);
    fill.setColorAt(1, QColor(0x2e, 0x4a, 0x8a));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(tile, 16, 16);
    p.setFont(pixelFont(QStringLiteral("DejaVu Sans"), 40, QFont::Bold));
    const QFontMetricsF fm(p.font());
    const QString mark = QStringLiteral("vk");
    p.setPen(Qt::white);
    p.drawText(QPointF(tile.center().x() - fm.horizontalAdvance(mark) / 2, tile.center().y() + 12), mark);
    p.setBrush(Accent);
    p.drawEllipse(QPointF(tile.right() - 14, tile.top() + 14), 5, 5);
    return img;
}

// The close box and its mask side by side: left a grey disc with a white
// cross, right the mask, black where the box shows and white where it does not.
QImage closeGraphic()
{
    QImage img(CloseSide * 2, CloseSide, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(0.5, 0.5, CloseSide - 1, CloseSide - 1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x40, 0x40, 0x40));
    p.drawEllipse(disc);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3.5, 3.5), QPointF(8.5, 8.5));
    p.drawLine(QPointF(8.5, 3.5), QPointF(3.5, 8.5));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(disc.translated(CloseSide, 0));
    return img;
}

bool save(const QImage& img, const QDir& dir, const char* name)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    if (!img.save(path)) {
        std::fprintf(stderr, "makepictures: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: makepictures <Resources folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const bool ok = save(hero(), dir, "hero_Glyvora.bmp") && save(title(), dir, "title_Glyvora.bmp")
                    && save(logo(), dir, "logo_vk.png") && save(closeGraphic(), dir, "closeGraphic.bmp");
    return ok ? 0 : 1;
}
