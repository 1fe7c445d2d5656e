#include "platform/appglobals.h"

#include <QPointer>
#include <QWidget>

// Kept apart from the other application globals so that the data layers,
// which never link Qt Widgets, can use those.
namespace Platform {

namespace {
QPointer<QWidget> g_activeWnd;
} // namespace

QWidget* activeWnd()
{
    return g_activeWnd.data();
}

void setActiveWnd(QWidget* window)
{
    g_activeWnd = window;
}

} // namespace Platform
