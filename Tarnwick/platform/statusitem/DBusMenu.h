#pragma once

// The tray item's menu as a com.canonical.dbusmenu object on the session bus: one flat list of
// entries under the root (id 0). An entry keeps its id for as long as the menu lives, and an id
// never names another entry, so a host clicking from an older layout runs what it showed or gets
// an error. Hosts read it with GetLayout and click an entry with Event(id, "clicked"); the action
// runs after the call has been answered. Whatever a caller sends, each answer names each existing
// entry at most once, an EventGroup runs at most one click, and a click on an entry whose click
// ran (or waits to run) less than repeatWindow before is dropped. Owned by the
// StatusNotifierItem, on the connection that serves the item.
#include "platform/statusitem/StatusItem.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::platform {

class Clock;

class DBusMenu final : public QDBusVirtualObject
{
public:
    static const QString path;
    static const QString interface;

    static constexpr std::chrono::milliseconds repeatWindow{1000};

    // Serves the menu on `bus` at `path`; an empty menu until setEntries. `clock` (steady time)
    // outlives the menu.
    DBusMenu(QDBusConnection bus, const Clock& clock);
    ~DBusMenu() override;
    DBusMenu(const DBusMenu&) = delete;
    DBusMenu& operator=(const DBusMenu&) = delete;

    // Tells the hosts with LayoutUpdated when the labels change.
    void setEntries(std::vector<StatusMenuEntry> entries);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

    // The ids of the entries, top to bottom.
    std::vector<int> ids() const;

private:
    struct Entry
    {
        int id = 0;
        StatusMenuEntry entry;
        std::optional<std::chrono::steady_clock::time_point> clickedAt;
    };
    // Which of the properties an entry has the host asked for (all when it names none).
    struct Wanted;

    QVariantMap itemProperties(int id, const Wanted& wanted) const;
    const Entry* find(int id) const;
    bool exists(int id) const { return id == 0 || find(id) != nullptr; }
    void click(int id);

    QDBusConnection m_bus;
    const Clock& m_clock;
    bool m_registered = false;
    std::vector<Entry> m_entries;
    // An entry's id is kept by its label (separators by their place among separators).
    std::map<std::string, int> m_ids;
    int m_nextId = 1;
    uint m_revision = 1;
};

} // namespace tarnwick::platform
