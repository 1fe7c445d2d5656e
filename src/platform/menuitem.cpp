#include "platform/menuitem.h"

#include <QAction>
#include <QKeySequence>
#include <QtWidgets/QMenu>

#include "platform/menubar.h"
#include "platform/menurouter.h"

namespace Platform {

MenuItem::MenuItem(const QString& name, const QString& text, const QString& shortcut, bool autoEnable,
                   Role role)
    : m_name(name)
    , m_text(text)
    , m_shortcut(shortcut)
    , m_autoEnable(autoEnable)
    , m_role(role)
    , m_action(new QAction)
{
    m_action->setObjectName(name);
    // The caption "-" only says that the item is a separator: the styles
    // draw a separator's text as a section heading, so it gets none.
    if (text == QLatin1String("-"))
        m_action->setSeparator(true);
    else
        m_action->setText(text);
    if (!shortcut.isEmpty())
        m_action->setShortcut(toKeySequence(shortcut));
    switch (role) {
    case Role::Quit:
        m_action->setMenuRole(QAction::QuitRole);
        break;
    case Role::About:
        m_action->setMenuRole(QAction::AboutRole);
        break;
    case Role::Plain:
        m_action->setMenuRole(QAction::NoRole);
        break;
    }
    // Until the first refresh an item shows the state its AutoEnable gives it.
    m_action->setEnabled(autoEnable);
    QObject::connect(m_action, &QAction::triggered, m_action, [this] { MenuRouter::choose(*this); });
}

MenuItem::~MenuItem()
{
    m_children.clear();
    if (m_menu)
        m_action->setMenu(static_cast<QMenu*>(nullptr));
    delete m_menu;
    delete m_action;
}

bool MenuItem::isSeparator() const
{
    return m_action->isSeparator();
}

bool MenuItem::isEnabled() const
{
    return m_action->isEnabled();
}

void MenuItem::setEnabled(bool enabled)
{
    m_action->setEnabled(enabled);
}

bool MenuItem::isChecked() const
{
    return m_action->isChecked();
}

void MenuItem::setChecked(bool checked)
{
    // Only checkable actions show a mark; an item becomes one on its first mark.
    if (checked && !m_action->isCheckable())
        m_action->setCheckable(true);
    m_action->setChecked(checked);
}

MenuItem* MenuItem::append(std::unique_ptr<MenuItem> child)
{
    if (!child)
        return nullptr;
    if (!m_menu) {
        m_menu = new QMenu;
        m_menu->setObjectName(m_name);
        m_menu->setTitle(m_text);
        m_action->setMenu(m_menu);
        // Enabling runs before any menu of the tree opens, submenus included.
        QObject::connect(m_menu, &QMenu::aboutToShow, m_menu, [this] {
            const MenuItem* root = this;
            while (root->m_parent)
                root = root->m_parent;
            if (auto* bar = dynamic_cast<const MenuBar*>(root))
                const_cast<MenuBar*>(bar)->refresh();
        });
    }
    child->m_parent = this;
    m_menu->addAction(child->m_action);
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

MenuItem* MenuItem::child(int position) const
{
    if (position < 0 || position >= count())
        return nullptr;
    return m_children[static_cast<std::size_t>(position)].get();
}

MenuItem* MenuItem::lookup(const QString& name, int index) const
{
    for (const auto& item : m_children) {
        if (item->m_name == name && (index < 0 || item->m_index == index))
            return item.get();
        if (MenuItem* found = item->lookup(name, index))
            return found;
    }
    return nullptr;
}

QKeySequence MenuItem::toKeySequence(const QString& shortcut)
{
    QStringList parts = shortcut.split(QLatin1Char('+'));
    // The key itself may be "+", which split() turns into two empty parts.
    if (shortcut.endsWith(QLatin1String("++"))) {
        parts.removeLast();
        parts.last() = QStringLiteral("+");
    }
    for (QString& part : parts) {
        if (part == QLatin1String("Cmd"))
            part = QStringLiteral("Ctrl");
    }
    return QKeySequence::fromString(parts.join(QLatin1Char('+')), QKeySequence::PortableText);
}

} // namespace Platform
