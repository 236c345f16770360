#pragma once

// The D-Bus types of a StatusNotifierItem: icon pixmaps a(iiay) (ARGB32 in network byte order)
// and the tool tip (sa(iiay)ss); and of its com.canonical.dbusmenu menu: a layout node (ia{sv}av),
// whose children are layout nodes in variants, and an item's properties (ia{sv}).
#include <QByteArray>
#include <QDBusArgument>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace tarnwick::platform::sni {

struct Pixmap
{
    int width = 0;
    int height = 0;
    QByteArray bytes;
};
using PixmapList = QList<Pixmap>;

struct ToolTip
{
    QString iconName;
    PixmapList pixmaps;
    QString title;
    QString description;
};

struct MenuLayout
{
    int id = 0;
    QVariantMap properties;
    QVariantList children; // MenuLayout values
};

struct MenuItemProperties
{
    int id = 0;
    QVariantMap properties;
};
using MenuItemPropertiesList = QList<MenuItemProperties>;

Pixmap toPixmap(const QImage& image);
// Registers the types with QtDBus; safe to call more than once.
void registerTypes();

QDBusArgument& operator<<(QDBusArgument& argument, const Pixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& argument, Pixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& argument, const ToolTip& toolTip);
const QDBusArgument& operator>>(const QDBusArgument& argument, ToolTip& toolTip);
QDBusArgument& operator<<(QDBusArgument& argument, const MenuLayout& layout);
const QDBusArgument& operator>>(const QDBusArgument& argument, MenuLayout& layout);
QDBusArgument& operator<<(QDBusArgument& argument, const MenuItemProperties& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, MenuItemProperties& item);

} // namespace tarnwick::platform::sni

Q_DECLARE_METATYPE(tarnwick::platform::sni::Pixmap)
Q_DECLARE_METATYPE(tarnwick::platform::sni::ToolTip)
Q_DECLARE_METATYPE(tarnwick::platform::sni::MenuLayout)
Q_DECLARE_METATYPE(tarnwick::platform::sni::MenuItemProperties)
