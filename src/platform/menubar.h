#pragma once

#include "platform/menuitem.h"

#include <functional>

class QMenuBar;
class QWidget;

namespace Platform {

// The root of a menu tree: its children are the menu titles. The
// application has one (App.MenuBar); every main window shows it in a
// QMenuBar of its own made by createWidget(), all sharing the same actions.
class MenuBar : public MenuItem
{
public:
    MenuBar();
    ~MenuBar() override;

    // The application's menu bar, null until the shell sets it.
    static MenuBar* application();
    static void setApplication(MenuBar* bar);

    // A new QMenuBar owned by window that shows this bar's menus. A window
    // that wants the menus' commands binds its handlers with MenuRouter.
    QMenuBar* createWidget(QWidget* window) const;

    // Brings every item up to date: command items take their AutoEnable
    // state, then the application's and the frontmost main window's
    // enabling callbacks run (MenuRouter). Menu titles and submenu parents
    // stay enabled so that every menu can be opened.
    void refresh();

    // Every item of the tree, depth first in display order (root excluded).
    void forEachItem(const std::function<void(MenuItem&)>& visit) const;
};

} // namespace Platform
