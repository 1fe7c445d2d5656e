/*
 * Holds the application's root menu and builds one QMenuBar per window from it, all sharing its
 * title actions. refresh walks the tree depth first to reset each item's enabled state before the
 * router's enabling callbacks adjust it.
 */
#include "platform/menubar.h"

#include <QAction>
#include <QtWidgets/QMenuBar>

#include "platform/menurouter.h"

namespace Platform {

namespace {
// Not owned: setApplication sets it, and the destructor clears it only when it still points at the
// bar being destroyed.
MenuBar* g_application = nullptr;

void visit(const MenuItem& parent, const std::function<void(MenuItem&)>& visitor)
{
    for (int i = 0; i < parent.count(); ++i) {
        MenuItem* item = parent.child(i);
        visitor(*item);
        visit(*item, visitor);
    }
}
} // namespace

MenuBar::MenuBar()
    : MenuItem(QStringLiteral("MenuBar"), QString())
{
}

MenuBar::~MenuBar()
{
    if (g_application == this)
        g_application = nullptr;
}

MenuBar* MenuBar::application()
{
    return g_application;
}

void MenuBar::setApplication(MenuBar* bar)
{
    g_application = bar;
}

QMenuBar* MenuBar::createWidget(QWidget* window) const
{
    auto* widget = new QMenuBar(window);
    widget->setObjectName(QStringLiteral("MenuBar"));
    // A menu's title must be enabled before anything opens it: enabling runs
    // when a menu is about to show, which a disabled title never is.
    forEachItem([](MenuItem& item) {
        if (item.count() > 0)
            item.setEnabled(true);
    });
    // Only the top-level title actions are added; each one's menu brings its own children.
    for (int i = 0; i < count(); ++i)
        widget->addAction(child(i)->action());
    return widget;
}

void MenuBar::refresh()
{
    forEachItem([](MenuItem& item) {
        if (item.count() > 0)
            item.setEnabled(true);
        else if (!item.isSeparator())
            item.setEnabled(item.autoEnable());
    });
    // Runs after the AutoEnable pass so that the callbacks' choices override those defaults.
    MenuRouter::instance()->runEnabling();
}

void MenuBar::forEachItem(const std::function<void(MenuItem&)>& visitor) const
{
    visit(*this, visitor);
}

} // namespace Platform
