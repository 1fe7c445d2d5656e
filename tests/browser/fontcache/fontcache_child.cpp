// Draws one page of the glyph grid in a process whose font cache is fresh and
// saves it: arguments face, first row, output file.
#include <QApplication>

#include "fontpage.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 4)
        return 2;
    FontPage::Drawer drawer;
    const QImage page = drawer.page(QString::fromUtf8(argv[1]), QString::fromLatin1(argv[2]).toInt(nullptr, 0));
    return !page.isNull() && page.save(QString::fromLocal8Bit(argv[3]), "PNG") ? 0 : 1;
}
