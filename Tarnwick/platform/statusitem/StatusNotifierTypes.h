#pragma once

// The D-Bus types of a StatusNotifierItem: icon pixmaps a(iiay) (ARGB32 in network byte order)
// and the tool tip (sa(iiay)ss).
#include <QByteArray>
#include <QDBusArgument>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QString>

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

Pixmap toPixmap(const QImage& image);
// Registers the types with QtDBus; safe to call more than once.
void registerTypes();

QDBusArgument& operator<<(QDBusArgument& argument, const Pixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& argument, Pixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& argument, const ToolTip& toolTip);
const QDBusArgument& operator>>(const QDBusArgument& argument, ToolTip& toolTip);

} // namespace tarnwick::platform::sni

Q_DECLARE_METATYPE(tarnwick::platform::sni::Pixmap)
Q_DECLARE_METATYPE(tarnwick::platform::sni::ToolTip)
