#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace Platform {

class MenuItem;

// A menu handler: no argument; true when the command counts as handled.
using MenuHandler = std::function<bool()>;
// Item name -> handler.
using MenuHandlerTable = QHash<QString, MenuHandler>;

// Routes chosen menu items by name and runs menu enabling. A chosen item
// goes to the frontmost main window's handler, then, unless that returned
// true, to the application's. Enabling (MenuBar::refresh) runs before a
// menu opens and before a key press that is one of the bar's shortcuts is
// delivered, so a command item is enabled exactly when its shortcut works.
//
// A main window joins with:
//   setMenuBar(Platform::MenuBar::application()->createWidget(this));
//   Platform::MenuRouter::bindWindow(this, handlers, [this] { Event_EnableMenuItems(); });
// and leaves by itself when it is destroyed.
class MenuRouter final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuRouter)

public:
    static MenuRouter* instance();

    // The application's handlers (the framework's _AddMenuHandler).
    static void addAppHandler(const QString& name, MenuHandler handler);
    // App.Event_EnableMenuItems.
    static void setAppEnabler(std::function<void()> enableMenuItems);

    // A main window's handler table and its EnableMenuItems callback.
    // Binding again replaces the table; adding one handler extends it.
    static void bindWindow(QWidget* window, MenuHandlerTable handlers,
                           std::function<void()> enableMenuItems = {});
    static void addWindowHandler(QWidget* window, const QString& name, MenuHandler handler);
    static void unbindWindow(QWidget* window);

    // The main window that receives commands and runs its enabling: the
    // bound window that is Qt's active window, else the bound window named
    // by activeWnd(); null when neither is bound (the application alone).
    static QWidget* frontWindow();

    // Runs the handler chain for an item name; false when nobody handled it.
    static bool dispatch(const QString& name);
    // The chain for a chosen item: handlers first, then the item's own
    // platform action (Quit asks the application to quit).
    static bool choose(const MenuItem& item);

    // Clears every table (tests).
    static void reset();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MenuRouter();

    struct WindowEntry
    {
        QPointer<QWidget> window;
        MenuHandlerTable handlers;
        std::function<void()> enableMenuItems;
    };

    WindowEntry* entryFor(const QWidget* window);
    void runEnabling();
    friend class MenuBar;

    MenuHandlerTable m_appHandlers;
    std::function<void()> m_appEnabler;
    std::vector<WindowEntry> m_windows;
    bool m_refreshing = false;
};

} // namespace Platform
