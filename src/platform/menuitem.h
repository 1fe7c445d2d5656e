#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class QAction;
class QKeySequence;
class QMenu;

namespace Platform {

// One node of a menu tree: a menu title, an entry, a submenu parent or a
// separator. Every item is known by its Name; handlers are bound to names
// (see MenuRouter), never to items. The item owns one QAction that every
// window's menu bar shows, so enabled state and check marks are shared.
class MenuItem
{
public:
    // The platform's special item classes.
    enum class Role { Plain, Quit, About };

    // shortcut in the portable form "Cmd+Shift+C": "Cmd" is Ctrl here, the
    // last character is the key. A text of "-" makes a separator line.
    MenuItem(const QString& name, const QString& text, const QString& shortcut = {},
             bool autoEnable = true, Role role = Role::Plain);
    virtual ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    QString name() const { return m_name; }
    QString text() const { return m_text; }
    QString shortcut() const { return m_shortcut; }
    bool autoEnable() const { return m_autoEnable; }
    Role role() const { return m_role; }
    bool isSeparator() const;

    // Separators are told apart by their Index; -1 when none was given.
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }

    bool isEnabled() const;
    void setEnabled(bool enabled);
    bool isChecked() const;
    void setChecked(bool checked);
    // An arbitrary value; invalid until set (encoding items carry their code).
    QVariant tag() const { return m_tag; }
    void setTag(const QVariant& tag) { m_tag = tag; }

    // Children in display order. append() takes ownership and returns the child.
    MenuItem* append(std::unique_ptr<MenuItem> child);
    int count() const { return static_cast<int>(m_children.size()); }
    MenuItem* child(int position) const;
    MenuItem* parent() const { return m_parent; }

    // The first item of this name in the whole subtree below this item,
    // submenus included; with index >= 0 only an item of that Index matches.
    // Null when there is none.
    MenuItem* lookup(const QString& name, int index = -1) const;

    // The shared action; for an item with children its menu() is the popup.
    QAction* action() const { return m_action; }
    // The popup of an item with children, else null.
    QMenu* menu() const { return m_menu; }

    // "Cmd+Shift+[" as a Qt key sequence ("Ctrl+Shift+[").
    static QKeySequence toKeySequence(const QString& shortcut);

private:
    QString m_name;
    QString m_text;
    QString m_shortcut;
    bool m_autoEnable = true;
    Role m_role = Role::Plain;
    int m_index = -1;
    QVariant m_tag;

    // Tree
    MenuItem* m_parent = nullptr;
    std::vector<std::unique_ptr<MenuItem>> m_children;

    // Qt objects, owned here
    QAction* m_action = nullptr;
    QMenu* m_menu = nullptr;
};

} // namespace Platform
