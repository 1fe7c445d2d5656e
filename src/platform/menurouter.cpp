/*
 * Keeps one router object, made on first use as a child of the application, with the application's
 * handler table, its enabler, and one entry per bound window guarded by a QPointer. A chosen
 * item's name goes through dispatch to the front window's table, then to the application's.
 * runEnabling calls the application's enabler, then the front window's. The application-wide event
 * filter refreshes the menu bar before a key that may be a shortcut is matched.
 */
#include "platform/menurouter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "platform/appglobals.h"
#include "platform/menubar.h"
#include "platform/menuitem.h"

namespace Platform {

namespace {
// A QPointer because the application owns the router: once it is deleted, this turns null and
// instance() makes a new one.
QPointer<MenuRouter> g_router;

// True when the key press is one of the bar's shortcuts, or could be one
// once the platform maps a shifted key back (Ctrl+Shift+[ may arrive as
// Ctrl+Shift+{): every shortcut of ours carries Ctrl.
bool mayBeShortcut(const QKeyEvent& key, const MenuBar& bar)
{
    // Any Ctrl or Meta press counts without a lookup. This also covers a shifted key such as
    // Ctrl+Shift+{, which would not equal the stored Ctrl+Shift+[.
    if (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return true;
    const QKeySequence pressed(key.keyCombination());
    bool found = false;
    // The callback cannot end the walk, so found only skips the remaining comparisons.
    bar.forEachItem([&](MenuItem& item) {
        if (!found && item.action()->shortcut() == pressed)
            found = true;
    });
    return found;
}
} // namespace

// With no application instance the parent is null and no filter is installed, so shortcuts then
// get no refresh.
MenuRouter::MenuRouter()
    : QObject(QCoreApplication::instance())
{
    setObjectName(QStringLiteral("MenuRouter"));
    if (auto* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

MenuRouter* MenuRouter::instance()
{
    if (!g_router)
        g_router = new MenuRouter;
    return g_router;
}

void MenuRouter::addAppHandler(const QString& name, MenuHandler handler)
{
    instance()->m_appHandlers.insert(name, std::move(handler));
}

void MenuRouter::setAppEnabler(std::function<void()> enableMenuItems)
{
    instance()->m_appEnabler = std::move(enableMenuItems);
}

// A second bind for the same window replaces both its table and its enabler, not only the names
// given.
void MenuRouter::bindWindow(QWidget* window, MenuHandlerTable handlers, std::function<void()> enableMenuItems)
{
    if (!window)
        return;
    MenuRouter* router = instance();
    if (WindowEntry* entry = router->entryFor(window)) {
        entry->handlers = std::move(handlers);
        entry->enableMenuItems = std::move(enableMenuItems);
        return;
    }
    router->m_windows.push_back({window, std::move(handlers), std::move(enableMenuItems)});
}

void MenuRouter::addWindowHandler(QWidget* window, const QString& name, MenuHandler handler)
{
    if (!window)
        return;
    MenuRouter* router = instance();
    if (WindowEntry* entry = router->entryFor(window)) {
        entry->handlers.insert(name, std::move(handler));
        return;
    }
    MenuHandlerTable table;
    table.insert(name, std::move(handler));
    // A window that only adds handlers gets an entry with no enabler.
    router->m_windows.push_back({window, std::move(table), {}});
}

void MenuRouter::unbindWindow(QWidget* window)
{
    auto& windows = instance()->m_windows;
    // Also sweeps out entries whose window is already gone.
    std::erase_if(windows, [window](const WindowEntry& e) { return !e.window || e.window == window; });
}

// Because erase_if moves entries, a returned pointer holds only until the next call that changes
// m_windows.
MenuRouter::WindowEntry* MenuRouter::entryFor(const QWidget* window)
{
    // Destroyed windows leave null guards behind; drop them on the way.
    std::erase_if(m_windows, [](const WindowEntry& e) { return !e.window; });
    if (!window)
        return nullptr;
    for (WindowEntry& entry : m_windows) {
        if (entry.window == window)
            return &entry;
    }
    return nullptr;
}

QWidget* MenuRouter::frontWindow()
{
    MenuRouter* router = instance();
    // activeWindow() needs a widgets application; under a bare QCoreApplication only activeWnd()
    // is consulted.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        if (QWidget* active = QApplication::activeWindow()) {
            if (router->entryFor(active->window()))
                return active->window();
        }
    }
    if (router->entryFor(activeWnd()))
        return activeWnd();
    return nullptr;
}

bool MenuRouter::dispatch(const QString& name)
{
    MenuRouter* router = instance();
    // Copies: a handler may close its window and so drop its own table.
    if (WindowEntry* entry = router->entryFor(frontWindow())) {
        const MenuHandler handler = entry->handlers.value(name);
        if (handler && handler())
            return true;
    }
    // Reached when there is no front window, its table lacks the name, or its handler returned
    // false. An empty handler counts as unhandled.
    const MenuHandler appHandler = router->m_appHandlers.value(name);
    return appHandler && appHandler();
}

bool MenuRouter::choose(const MenuItem& item)
{
    if (dispatch(item.name()))
        return true;
    // Quit acts only when no handler claimed the item.
    if (item.role() == MenuItem::Role::Quit) {
        requestQuit();
        return true;
    }
    return false;
}

void MenuRouter::reset()
{
    MenuRouter* router = instance();
    router->m_appHandlers.clear();
    router->m_appEnabler = nullptr;
    router->m_windows.clear();
}

void MenuRouter::runEnabling()
{
    // Stops an enabler that triggers a refresh from recursing into itself.
    if (m_refreshing)
        return;
    m_refreshing = true;
    // Copied because an enabler may rebind or reset, replacing the stored function while it runs.
    const auto appEnabler = m_appEnabler;
    if (appEnabler)
        appEnabler();
    // The front window is looked up only after the application's enabler has run.
    if (WindowEntry* entry = entryFor(frontWindow())) {
        const auto windowEnabler = entry->enableMenuItems;
        if (windowEnabler)
            windowEnabler();
    }
    m_refreshing = false;
}

bool MenuRouter::eventFilter(QObject* watched, QEvent* event)
{
    // A disabled action swallows its shortcut, so the items' states must be
    // current before Qt matches the key, not only when a menu opens.
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType()) {
        MenuBar* bar = MenuBar::application();
        if (bar && mayBeShortcut(*static_cast<QKeyEvent*>(event), *bar))
            bar->refresh();
    }
    // The event is never consumed, so Qt still matches the shortcut afterwards.
    return QObject::eventFilter(watched, event);
}

} // namespace Platform
