#pragma once

// A picture file for the maker's tests: one colour, written as PNG.

#include <QImage>
#include <QString>
#include <QTemporaryDir>

namespace pzm {

// Writes NAME in DIR, WIDTH x HEIGHT of COLOR; the path, or empty when the write failed.
inline QString WritePlainPicture(const QTemporaryDir& dir, int width, int height, QRgb color, const QString& name) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(color);
    const QString path = dir.filePath(name);
    return picture.save(path, "PNG") ? path : QString();
}

}  // namespace pzm
