#pragma once

// The tray item's menu as a com.canonical.dbusmenu object on the session bus: one flat list of
// entries under the root (id 0), entries numbered from 1. Hosts read it with GetLayout and click an
// entry with Event(id, "clicked"); the action runs after the call has been answered. Owned by the
// StatusNotifierItem, on the connection that serves the item.
#include "platform/statusitem/StatusItem.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <vector>

namespace tarnwick::platform {

class DBusMenu final : public QDBusVirtualObject
{
public:
    static const QString path;
    static const QString interface;

    // Serves the menu on `bus` at `path`; an empty menu until setEntries.
    explicit DBusMenu(QDBusConnection bus);
    ~DBusMenu() override;
    DBusMenu(const DBusMenu&) = delete;
    DBusMenu& operator=(const DBusMenu&) = delete;

    // Tells the hosts with LayoutUpdated when the labels change.
    void setEntries(std::vector<StatusMenuEntry> entries);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QVariantMap itemProperties(int id, const QStringList& names) const;
    bool isEntry(int id) const { return id >= 1 && id <= int(m_entries.size()); }
    void click(int id);

    QDBusConnection m_bus;
    bool m_registered = false;
    std::vector<StatusMenuEntry> m_entries;
    uint m_revision = 1;
};

} // namespace tarnwick::platform
