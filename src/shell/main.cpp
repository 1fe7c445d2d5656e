#include <QApplication>
#include <QLabel>

#include "productinfo.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QString::fromUtf8(ProductInfo::AppName));
    label.resize(400, 200);
    label.show();
    return app.exec();
}
