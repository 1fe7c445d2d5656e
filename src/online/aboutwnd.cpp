#include "online/aboutwnd.h"

namespace {
AboutWnd* s_instance = nullptr;
}

AboutWnd* AboutWnd::instance()
{
    if (!s_instance)
        s_instance = new AboutWnd;
    return s_instance;
}

AboutWnd::AboutWnd()
    : QWidget(nullptr, Qt::Dialog)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(384, 284);
}

AboutWnd::~AboutWnd()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void AboutWnd::ModeAbout()
{
    show();
    raise();
    activateWindow();
}
