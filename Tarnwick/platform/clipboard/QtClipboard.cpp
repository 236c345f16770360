#include "platform/clipboard/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QString>

namespace tarnwick::platform {

void QtClipboard::setText(const std::string& text)
{
    if (auto* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromStdString(text), QClipboard::Clipboard);
}

void QtClipboard::setPngImage(const std::string& png, double scale)
{
    auto* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    const QByteArray bytes(png.data(), static_cast<qsizetype>(png.size()));
    QImage image = QImage::fromData(bytes, "PNG");
    if (image.isNull())
        return;
    image.setDevicePixelRatio(scale);
    auto* data = new QMimeData;
    data->setImageData(image);
    data->setData(QStringLiteral("image/png"), bytes);
    clipboard->setMimeData(data, QClipboard::Clipboard);
}

} // namespace tarnwick::platform
