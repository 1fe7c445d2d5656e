#include "browser/main.h"

#include <QPointer>

namespace {
QPointer<Main> g_main;
} // namespace

Main* Main::instance()
{
    if (!g_main)
        g_main = new Main;
    return g_main;
}

Main::Main(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Main"));
    if (!g_main)
        g_main = this;
}

Main::~Main() = default;
